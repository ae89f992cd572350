/*
 * Makes a private temporary folder holding one load file and removes it on destruction; also lists
 * this process's descriptors open on a path.
 */
#include "support/temploadfile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include <stdlib.h>

TempLoadFile::TempLoadFile(std::string_view bytes, std::string fileName)
    : m_fileName(std::move(fileName)) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pellatin-XXXXXX").string();
    // mkdtemp replaces the Xs in place, hence the writable buffer.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_folder = pattern;
    rewrite(bytes);
}

TempLoadFile::~TempLoadFile() {
    std::error_code ignored;
    // The error code keeps the destructor from throwing.
    std::filesystem::remove_all(m_folder, ignored);
}

void TempLoadFile::rewrite(std::string_view bytes) const {
    addFile(m_fileName, bytes);
}

void TempLoadFile::addFile(const std::string &fileName, std::string_view bytes) const {
    const std::string target = m_folder + "/" + fileName;
    // trunc keeps shorter new bytes from leaving the old tail behind.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + target);
    }
}

std::vector<int> openDescriptors(const std::string &path) {
    // Made canonical to match the resolved targets that /proc/self/fd links hold.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path);
    std::vector<int> descriptors;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // Entries whose link cannot be read give an empty path and never match.
        if (std::filesystem::read_symlink(entry.path(), error) == file) {
            descriptors.push_back(std::stoi(entry.path().filename().string()));
        }
    }
    return descriptors;
}
