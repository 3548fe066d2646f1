#pragma once

#include "core/store/XGRKTBTool.h"
#include "tests/support/SandboxFixture.h"

namespace vqtest {

// A fresh sandbox with the shared object-table facade reopened inside it.
class SessionTest : public SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
    }
    void TearDown() override
    {
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        SandboxTest::TearDown();
    }
};

}
