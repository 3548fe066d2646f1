#pragma once

namespace vqtest {

// The browser engine on a private virtual display for this test process: Xvfb starts once (and
// ends when the process's connection closes), DISPLAY points at it and the engine starts on it.
// Every test of a web screen calls it first, so no test runs on the text fallback. Returns
// whether the engine runs.
bool useBrowserDisplay();

}
