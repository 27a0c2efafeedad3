#pragma once
#include <ctime>
#include <string>

namespace genestitch {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::tm now() = 0;  // local time
};

class SystemClock : public Clock {
  public:
    std::tm now() override;
};

// "2025-03-14 09:05:03"
std::string log_timestamp(const std::tm& time);
// "20250314090503"
std::string compact_timestamp(const std::tm& time);

}  // namespace genestitch
