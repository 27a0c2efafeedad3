#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace genestitch {

// The user's terminal: text out, one typed line in.
class Console {
  public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;
    virtual void flush() = 0;
    // The typed line without its line end; nothing once input has ended.
    virtual std::optional<std::string> read_line() = 0;
};

class StreamConsole : public Console {
  public:
    StreamConsole(std::istream& in, std::ostream& out) : in_(in), out_(out) {}
    void write(std::string_view text) override;
    void flush() override;
    std::optional<std::string> read_line() override;

  private:
    std::istream& in_;
    std::ostream& out_;
};

}  // namespace genestitch
