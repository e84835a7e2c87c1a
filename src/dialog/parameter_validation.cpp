#include "dialog/parameter_validation.h"

#include <algorithm>
#include <variant>

#include "dialog/choice.h"
#include "dialog/run_parameters_dialog.h"
#include "platform/program_end.h"
#include "dialog/run_platform.h"

namespace qtv {

namespace {

// The form as the control handler last read it, for the check every front-end's choice goes
// through: the number boxes as typed, the rest as read.
RawChoice dialogChoice(const RunParameters& form, const BoxTexts& typed) {
  const auto count = static_cast<std::size_t>(std::max(form.selectedCount, 0));
  RawChoice raw;
  raw.nodes = std::vector<std::int32_t>(form.selectedNodes.begin(),
                                        form.selectedNodes.begin() + static_cast<std::ptrdiff_t>(count));
  raw.start = typed.tStart;
  raw.end = typed.tEnd;
  raw.frequency = typed.stepFrequency;
  raw.quantities = WantedQuantities{form.wantDisplacement, form.wantVelocity, form.wantPhasePlane, form.wantAcceleration};
  raw.directions = form.wantDirection;
  raw.reading = NumberReading::Dialog;
  return raw;
}

}  // namespace

void obtainRunParameters(Platform& platform, const AnalysisDescription& description,
                         RunParameters& parameters) {
  BoxTexts typed;
  for (;;) {
    // A facility that fails after opening (kDialogFailed) leaves what the user had done; it is
    // judged like OK.
    if (showRunParametersDialog(platform.dialog, platform.console, description, parameters, &typed) ==
        kDialogCancel) {
      throw ProgramEnd{0};
    }
    const ChoiceCheck checked = checkChoice(description, dialogChoice(parameters, typed));
    for (const std::string& notice : checked.notices) platform.console.writeLine(notice);
    if (const auto* refusal = std::get_if<Refusal>(&checked.outcome)) {
      // Retry goes on with a fresh dialog; Cancel ends the run.
      if (platform.messageBox.show(refusal->text, refusal->caption) == MessageBoxAnswer::Cancel) throw ProgramEnd{0};
      continue;
    }
    // The check corrects only the time window; the record keeps everything else as read.
    const auto& choice = std::get<RunParameters>(checked.outcome);
    parameters.tStart = choice.tStart;
    parameters.tEnd = choice.tEnd;
    return;
  }
}

}  // namespace qtv
