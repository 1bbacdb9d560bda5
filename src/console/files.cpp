#include "console/files.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "console/console.h"
#include "console/platform.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Skips a byte-order mark at the start of the stream. Bytes read that turn out not to be one
// are kept in the file's lead, as a pipe cannot take more than one byte back.
void skipByteOrderMark(OpenFile& file) {
    while (file.lead.size() < kByteOrderMark.size()) {
        const int c = std::getc(file.stream);
        if (c == EOF) return;
        file.lead.push_back(static_cast<char>(c));
        if (file.lead.back() != kByteOrderMark[file.lead.size() - 1]) return;
    }
    file.lead.clear();
    file.position = static_cast<int64_t>(kByteOrderMark.size());
}

bool namesKeyboard(const std::string& name, const char* device) {
    size_t i = 0;
    for (; device[i] != '\0'; ++i) {
        if (i >= name.size() || std::toupper(static_cast<unsigned char>(name[i])) != device[i])
            return false;
    }
    return i == name.size();
}

// Takes the opened stream into the entry, or closes it when it is not a file that can be read.
// Returns 0, or the system's error number.
int adoptStream(OpenFile& file, std::FILE* stream) {
    struct stat info {};
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        std::fclose(stream);
        return error;
    }
    std::setvbuf(stream, nullptr, _IOFBF, kFileBufferSize);
    file = OpenFile{};
    file.kind = OpenFile::Kind::Disk;
    file.stream = stream;
    // Only a regular file has a length to compare the read position with.
    file.length = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : -1;
    skipByteOrderMark(file);
    return 0;
}

}  // namespace

int openOpenFile(OpenFile& file, const std::string& name) {
    // No file can bear a name with a NUL byte, and the name must not be cut short at it.
    if (name.empty() || name.find('\0') != std::string::npos) return ENOENT;
    if (namesKeyboard(name, "CONS:")) {
        file = OpenFile{};
        file.kind = OpenFile::Kind::Keyboard;
        return 0;
    }
    if (namesKeyboard(name, "ERR:")) return 0;

    std::FILE* stream = openNamedFile(name, "rb");
    if (!stream) {
        // Windows refuses to open a directory as a file with EACCES; it is still a directory.
        const int error = errno;
        return namesDirectory(name) ? EISDIR : error;
    }
    return adoptStream(file, stream);
}

int openOpenDescriptor(OpenFile& file, int fd) {
    std::FILE* stream = openDescriptorStream(fd);
    if (!stream) return errno;
    return adoptStream(file, stream);
}

void closeOpenFile(OpenFile& file) {
    if (file.stream) std::fclose(file.stream);
    file = OpenFile{};
}

bool fileAtEnd(OpenFile& file) {
    switch (file.kind) {
        case OpenFile::Kind::Unused:
            return true;
        case OpenFile::Kind::Keyboard:
            return file.keyboardEnded;
        case OpenFile::Kind::Disk:
            break;
    }
    if (file.length >= 0 && file.position >= file.length) return true;
    if (file.leadIndex < file.lead.size()) return false;
    // Also short of its length, a file's data ends where reading does: it may hold less than it
    // said when it was opened (cut short meanwhile, a kernel file that reports a whole page, a
    // read error), and its end position would never come.
    const int c = std::getc(file.stream);
    if (c == EOF) return true;
    std::ungetc(c, file.stream);
    return false;
}

int FileReader::get() {
    if (file.kind == OpenFile::Kind::Keyboard) {
        if (file.typedIndex >= file.typedLine.size()) {
            if (file.keyboardEnded) return kEndOfData;
            std::optional<std::string> line;
            if (console.keyboard) line = console.keyboard->readLine(console);
            if (!line) {
                file.keyboardEnded = true;
                return kEndOfData;
            }
            file.typedLine = std::move(*line);
            file.typedLine.push_back('\n');
            file.typedIndex = 0;
        }
        return static_cast<unsigned char>(file.typedLine[file.typedIndex++]);
    }
    if (file.leadIndex < file.lead.size()) {
        ++file.position;
        lastFromLead = true;
        return static_cast<unsigned char>(file.lead[file.leadIndex++]);
    }
    if (!file.stream) return kEndOfData;
    const int c = std::getc(file.stream);
    if (c == EOF) return kEndOfData;
    ++file.position;
    lastByte = c;
    lastFromLead = false;
    return c;
}

void FileReader::unget() {
    if (file.kind == OpenFile::Kind::Keyboard) {
        --file.typedIndex;
        return;
    }
    // The token reader puts back only the byte it has just read, which one ungetc always takes.
    if (lastFromLead) {
        --file.leadIndex;
    } else {
        std::ungetc(lastByte, file.stream);
    }
    --file.position;
}
