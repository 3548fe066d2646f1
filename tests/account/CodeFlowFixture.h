#pragma once

#include "account/TimerHelper.h"
#include "tests/account/LoginScreenFixture.h"

namespace vqtest {

// The registration and recovery flows opened from the login screen; no countdown of another test
// runs on into them.
class CodeFlowTest : public LoginScreenTest {
protected:
    void SetUp() override
    {
        LoginScreenTest::SetUp();
        vq::TimerHelper::reset();
    }
    void TearDown() override
    {
        vq::TimerHelper::reset();
        LoginScreenTest::TearDown();
    }
};

}
