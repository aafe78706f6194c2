// Walks a folder and every folder below it, depth first, and hands each file whose name contains
// a given text to OnFileFound.
#pragma once

#include <string>

#include "platform/kit.h"

class FileSearch {
public:
    virtual void OnFileFound() {}

    // During OnFileFound: `findData` is the reported file and `folder` the folder holding it.
    void SearchFiles(std::string startFolder, std::string text);

    FindData findData;
    std::string folder;
    std::string extension;

protected:
    ~FileSearch() = default;
};
