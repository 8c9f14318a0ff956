#pragma once
// The desktop's own programs (the mail program, the browser) started by name with a list of
// arguments, never through a shell, so no text handed to a program can change what runs.
// `SystemPrograms` looks them up on PATH and starts them; `RecordingPrograms` stands in for them
// in tests and keeps what would have been started.

#include <set>
#include <utility>
#include <string>
#include <vector>

namespace device {

class DesktopPrograms {
public:
    virtual ~DesktopPrograms() = default;
    // The program can be started (an executable of that name is on PATH).
    virtual bool Has(const std::string& program) const = 0;
    // Starts the program with these arguments and returns at once; false when it could not be
    // started. The program's own exit is not waited for.
    virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

class SystemPrograms : public DesktopPrograms {
public:
    bool Has(const std::string& program) const override;
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

class RecordingPrograms : public DesktopPrograms {
public:
    struct Started {
        std::string program;
        std::vector<std::string> arguments;
    };

    explicit RecordingPrograms(std::set<std::string> installedPrograms = {"xdg-email", "xdg-open"})
        : installed(std::move(installedPrograms)) {}

    bool Has(const std::string& program) const override { return installed.count(program) > 0; }
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override {
        if (!Has(program)) return false;
        started.push_back({program, arguments});
        return true;
    }

    std::set<std::string> installed;
    std::vector<Started> started;
};

}  // namespace device
