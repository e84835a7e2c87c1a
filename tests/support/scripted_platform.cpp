/*
 * Provides test doubles for the console, the message box and the file-open box. Each one records
 * what the program sent it and answers from a queue that is filled at construction. All three draw
 * their answers through takeFront, so answers are used in order. Once a queue is empty, the
 * console reports the end of input and the boxes report a cancel.
 */
#include "scripted_platform.h"

#include <utility>

namespace qtv {

namespace {

// Moves the front element out and then pops it. An empty queue gives nullopt, which each caller
// turns into its own "nothing left" answer.
template <class T>
std::optional<T> takeFront(std::deque<T>& queue) {
  if (queue.empty()) return std::nullopt;
  T front = std::move(queue.front());
  queue.pop_front();
  return front;
}

}  // namespace

RecordingConsole::RecordingConsole(std::vector<std::string> inputLines)
    : input_(std::make_move_iterator(inputLines.begin()), std::make_move_iterator(inputLines.end())) {}

void RecordingConsole::writeLine(std::string_view text) { lines.emplace_back(text); }

void RecordingConsole::writePrompt(std::string_view text) { prompts.emplace_back(text); }

std::optional<std::string> RecordingConsole::readLine() {
  std::optional<std::string> line = takeFront(input_);
  // A line typed on a terminal that sends CR LF reads without its CR.
  if (line && !line->empty() && line->back() == '\r') line->pop_back();
  return line;
}

void RecordingConsole::waitForKey() { ++keyWaits; }

ScriptedMessageBox::ScriptedMessageBox(std::vector<MessageBoxAnswer> answers)
    : answers_(answers.begin(), answers.end()) {}

MessageBoxAnswer ScriptedMessageBox::show(std::string_view text, std::string_view caption) {
  shown.push_back(Shown{std::string(text), std::string(caption)});
  // The text and caption are recorded before the answer is taken, so a box cancelled for lack of
  // answers still shows up in shown.
  return takeFront(answers_).value_or(MessageBoxAnswer::Cancel);
}

ScriptedFileOpenBox::ScriptedFileOpenBox(std::vector<std::optional<std::string>> answers)
    : answers_(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end())) {}

std::optional<std::string> ScriptedFileOpenBox::choose(const FileOpenRequest& request) {
  requests.push_back(request);
  // The queue holds optional paths, so takeFront returns an optional of an optional. value_or
  // flattens it, and both an exhausted queue and a scripted nullopt come out as a cancel.
  return takeFront(answers_).value_or(std::nullopt);
}

}  // namespace qtv
