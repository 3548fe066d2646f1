#pragma once

namespace platform::ui {

// Why a page load is about to start.
enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Other };

}
