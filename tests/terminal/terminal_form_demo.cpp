// Shows the run parameters form on this terminal for a small made-up analysis and prints what
// the form left in the run parameters, for the tmux-driven test beside it.
//   terminal_form_demo [--box]
//   --box  afterwards asks the "files missing" Retry/Cancel question
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "dialog/dialog_template.h"
#include "dialog/node_selection.h"
#include "dialog/run_parameters_dialog.h"
#include "platform/console/console_message_box.h"
#include "platform/console/stdio_console.h"
#include "ui/terminal/terminal_dialog.h"
#include "ui/terminal/terminal_message_box.h"
#include "ui/terminal/terminal_screen.h"

namespace {

// The question asked after the form when --box is given.
constexpr std::string_view kQuestion =
    " Not all the needed files exist in this directory.\n Retry for another Browse.";

// Any answer other than Retry prints as Cancel.
const char* answerText(qtv::MessageBoxAnswer answer) {
  return answer == qtv::MessageBoxAnswer::Retry ? "Retry" : "Cancel";
}

// With no format given, to_chars writes the shortest text that reads back to the same float, so
// 0.01f prints as "0.01".
std::string realText(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

// Flags print as 1 or 0 so that the test can match them directly.
std::string flag(bool value) { return value ? "1" : "0"; }

}  // namespace

int main(int argc, char** argv) {
  bool boxAfter = false;
  // --box may appear anywhere among the arguments; every other argument is ignored.
  for (int i = 1; i < argc; ++i) boxAfter = boxAfter || std::string_view(argv[i]) == "--box";
  qtv::StdioConsole console(stdin, stdout);
  // Without a terminal, the program prints "no terminal" and exits with 3 before the form is
  // built, which lets the test tell this case apart from a run.
  if (!qtv::terminalAvailable()) {
    console.writeLine("no terminal");
    return 3;
  }
  qtv::ConsoleMessageBox consoleBox(console);
  qtv::TerminalMessageBox box(consoleBox);

  // Twelve nodes with two degrees of freedom; nodes 1 and 12 are fully restrained.
  qtv::AnalysisDescription description;
  description.nodeCount = 12;
  // The count 2 matches the two entries in restraintCode.
  description.restraintLineCount = 2;
  description.dofPerNode = 2;
  description.restraintCode = {{1, {1, 1}}, {12, {1, 1}}};
  description.DT = 0.01f;
  description.TT = 10.0f;
  // Equals TT / DT + 1: 10 / 0.01 = 1000, plus one.
  description.stepCount = 1001;
  qtv::RunParameters parameters;

  qtv::TerminalDialog dialog(qtv::selectedPositions);
  // The button that closed the form is printed first. The lines after it report what the form left
  // in parameters.
  const int button = qtv::showRunParametersDialog(dialog, console, description, parameters);

  console.writeLine("button " + std::to_string(button));
  console.writeLine("tStart " + realText(parameters.tStart) + " tEnd " + realText(parameters.tEnd) +
                    " stepFrequency " + std::to_string(parameters.stepFrequency));
  console.writeLine("displacement " + flag(parameters.wantDisplacement) + " velocity " +
                    flag(parameters.wantVelocity) + " phasePlane " + flag(parameters.wantPhasePlane) +
                    " acceleration " + flag(parameters.wantAcceleration));
  // The three direction flags are joined without spaces, for example "directions 101".
  console.writeLine("directions " + flag(parameters.wantDirection[0]) + flag(parameters.wantDirection[1]) +
                    flag(parameters.wantDirection[2]));
  std::string nodes = "nodes";
  // Only the first selectedCount entries are printed. With no selection the line is just "nodes".
  for (std::int32_t k = 0; k < parameters.selectedCount; ++k)
    nodes += " " + std::to_string(parameters.selectedNodes[static_cast<std::size_t>(k)]);
  console.writeLine(nodes);
  // The box comes only after every result line is printed, so its answer is the last line of
  // output.
  if (boxAfter) console.writeLine(std::string("answer ") + answerText(box.show(kQuestion, "QTV Message")));
  return 0;
}
