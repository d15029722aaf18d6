#pragma once
// The console's lines, copied to a file for the life of the object (syslog's
// LOG_PERROR copy to stderr), for tests of what the code logs.

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mugzap::test {

// The console's lines, copied to a file for the life of the object (syslog's LOG_PERROR copy to stderr).
class CapturedConsole {
public:
    explicit CapturedConsole(const std::filesystem::path& file) : file_(file) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
        ::openlog("mugzap", LOG_PERROR, LOG_USER);
    }
    ~CapturedConsole() { restore(); }
    CapturedConsole(const CapturedConsole&) = delete;
    CapturedConsole& operator=(const CapturedConsole&) = delete;

    std::vector<std::string> lines() {
        restore();
        std::vector<std::string> all;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        ::closelog();
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

}  // namespace mugzap::test
