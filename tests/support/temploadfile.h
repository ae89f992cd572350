#pragma once

#include <string>
#include <string_view>
#include <vector>

// A load file with the given bytes, alone in a fresh temporary folder; the folder and
// everything in it are removed when the object goes.
class TempLoadFile {
public:
    explicit TempLoadFile(std::string_view bytes, std::string fileName = "QOR4TEST.HEX");
    ~TempLoadFile();
    TempLoadFile(const TempLoadFile &) = delete;
    TempLoadFile &operator=(const TempLoadFile &) = delete;

    const std::string &folder() const { return m_folder; }
    const std::string &fileName() const { return m_fileName; }
    std::string path() const { return m_folder + "/" + m_fileName; }

    // Replaces the file's bytes, as another program saving the file would.
    void rewrite(std::string_view bytes) const;
    // Writes another file beside it, into the same folder.
    void addFile(const std::string &fileName, std::string_view bytes) const;

private:
    std::string m_folder;
    std::string m_fileName;
};

// The descriptors this process holds open on the file at path.
std::vector<int> openDescriptors(const std::string &path);
