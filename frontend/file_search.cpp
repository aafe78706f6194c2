#include "frontend/file_search.h"

#include <cstring>

void FileSearch::SearchFiles(std::string startFolder, std::string text) {
    folder = startFolder;
    extension = text;
    std::intptr_t search = _findfirst((startFolder + "/*").c_str(), &findData);
    if (search == -1) return;
    do {
        // Only a plain folder is entered: one with any further bit (a link, read-only, archive)
        // is taken as a file, so a link back up the tree cannot make the walk loop.
        if (findData.attrib == FileAttribDirectory) {
            if (std::strcmp(findData.name, ".") != 0 && std::strcmp(findData.name, "..") != 0) {
                SearchFiles(startFolder + "/" + findData.name, extension);
                folder = startFolder;
            }
        } else if (std::strstr(findData.name, extension.c_str()) != nullptr) {
            OnFileFound();
        }
    } while (_findnext(search, &findData) == 0);
    _findclose(search);
}
