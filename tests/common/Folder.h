// A writable folder of the game's own for one test, with its temporary folder, and the globals as they start.
#pragma once

#include <filesystem>

#include "app/Globals.h"
#include "common/WaitingFiles.h"
#include "engine/files/Files.h"
#include "engine/files/Store.h"
#include "support/base/TempDir.h"

struct GameFolder {
    GameFolder() {
        engine::files::setWritablePath(dir / "");
        __docPath = dir / "";
        std::filesystem::create_directory(dir.path() / "tmp");
    }
    ~GameFolder() {
        engine::store::close();
        waitingFiles::forget();
        resetGlobals();
    }

    support::TempDir dir;
};
