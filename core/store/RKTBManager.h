#pragma once

#include "core/store/Database.h"

namespace vq {

// The process-wide database object on "DB.sqlite" of the older cache.
class RKTBManager : public Database {
public:
    static RKTBManager& sharedRKTBManager();

private:
    explicit RKTBManager(std::string path);
};

}
