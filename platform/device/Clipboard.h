#pragma once
// The desktop's clipboard for text. The window program puts the SDL clipboard in place
// (`Clipboard::current`); without a window (tests, headless runs) the text is kept in memory.

#include <string>

namespace device {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // False when the desktop refused the text.
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string GetText() const = 0;
};

class MemoryClipboard : public Clipboard {
public:
    bool SetText(const std::string& value) override {
        text = value;
        return true;
    }
    std::string GetText() const override { return text; }

    std::string text;
};

}  // namespace device
