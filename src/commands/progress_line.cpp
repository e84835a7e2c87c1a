/*
 * Draws one progress line for a pass over a known number of bytes. begin records the total and the
 * start time, and advance adds bytes and redraws once a quarter second has passed since the last
 * draw. The drawn width is kept, so a shorter redraw or an erase covers the older text.
 */
#include "commands/progress_line.h"

#include <algorithm>
#include <string>
#include <utility>

namespace qtv {

namespace {

constexpr double kRedrawSeconds = 0.25;

std::string twoDigits(std::uint64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

ProgressLine::ProgressLine(std::ostream& out, std::function<double()> seconds)
    : out_(out), seconds_(std::move(seconds)) {}

void ProgressLine::begin(std::uint64_t totalBytes) {
  total_ = totalBytes;
  done_ = 0;
  start_ = seconds_();
  lastDraw_ = start_;
}

void ProgressLine::advance(std::uint64_t bytesRead) {
  done_ += bytesRead;
  const double now = seconds_();
  // With a zero total nothing is ever drawn, which also keeps draw from dividing by zero.
  if (now - lastDraw_ < kRedrawSeconds || total_ == 0) return;
  lastDraw_ = now;
  draw(now);
}

void ProgressLine::draw(double now) {
  const double elapsed = now - start_;
  const double bytesPerSecond = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  // Whole numbers only, so the text needs no locale and no floating-point formatting.
  const std::uint64_t done = std::min(done_, total_);
  const auto percent = done * 100 / total_;
  const auto tenthsOfMegabytes = static_cast<std::uint64_t>(bytesPerSecond / 1e5);
  std::string text = "\r " + std::to_string(percent) + "%   " + std::to_string(tenthsOfMegabytes / 10) + "." +
                     std::to_string(tenthsOfMegabytes % 10) + " MB/s";
  if (bytesPerSecond > 0) {
    // The time left is rounded to the nearest second: 490,000,000 bytes at 5,100,000 a second is
    // 96.08 s, which shows as "1:36".
    const auto secondsLeft = static_cast<std::uint64_t>(static_cast<double>(total_ - done) / bytesPerSecond + 0.5);
    text += "   " + std::to_string(secondsLeft / 60) + ":" + twoDigits(secondsLeft % 60) + " left";
  }
  // The leading carriage return takes no column, so it is left out of the width.
  const std::size_t width = text.size() - 1;
  // Blanks over the rest of a longer line drawn before.
  if (width < drawnWidth_) text.append(drawnWidth_ - width, ' ');
  drawnWidth_ = width;
  out_ << text << std::flush;
}

void ProgressLine::erase() {
  if (drawnWidth_ == 0) return;
  out_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
  drawnWidth_ = 0;
}

}  // namespace qtv
