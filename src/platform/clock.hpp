#pragma once
#include <ctime>
#include <string>

namespace genestitch {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::tm now() = 0;  // local time
    // Seconds since some fixed moment, never going back, for measuring how long work takes.
    virtual double seconds() = 0;
};

class SystemClock : public Clock {
  public:
    std::tm now() override;
    double seconds() override;

  private:
    // The local time of the last second asked for: converting is dear, asking is frequent.
    std::time_t converted_ = -1;
    std::tm local_{};
};

// "2025-03-14 09:05:03"
std::string log_timestamp(const std::tm& time);
// "20250314090503"
std::string compact_timestamp(const std::tm& time);

}  // namespace genestitch
