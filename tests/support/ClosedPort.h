#pragma once

namespace vqtest {

// A loopback port nothing listens on: a connection to it is refused.
int closedPort();

}
