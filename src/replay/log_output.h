#pragma once

#include <array>
#include <streambuf>

namespace replay {

// The stream buffer under the replay's log: written to a descriptor with write(2), so
// that a write that fails (a full disk, a closed output) keeps its reason for the
// replay to report. Later writes after a failure are dropped.
class LogOutput : public std::streambuf {
public:
    explicit LogOutput(int fd);
    ~LogOutput() override;
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

    // The errno of the first write that failed; 0 while none has.
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool drain();

    int fd_;
    int error_ = 0;
    std::array<char, 1 << 16> buffer_{};
};

}  // namespace replay
