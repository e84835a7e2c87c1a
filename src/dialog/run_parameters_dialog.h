#pragma once
// The run parameters dialog: the form's texts and initial values, the node list, and the
// control handler that copies the whole form into RunParameters after every user change.
#include <cstdint>
#include <string>
#include <string_view>

#include "dialog/box_number.h"
#include "extraction/run_parameters.h"
#include "extraction/step_window.h"
#include "input/analysis_description.h"
#include "dialog/dialog_facility.h"
#include "platform/platform.h"

namespace qtv {

// The texts of the number boxes as the control handler last read them, through their fields.
struct BoxTexts {
  std::string tStart;
  std::string tEnd;
  std::string stepFrequency;
};

// One dialog attempt: clears selectedNodes and selectedCount, opens and fills the form, runs
// it, releases it. Returns kDialogOk or kDialogCancel. When the dialog cannot be opened it
// writes "Error: Dialog not opened" and ends the run (ProgramEnd 0).
// With `typed`, the handler also keeps the texts of the number boxes there.
int showRunParametersDialog(DialogFacility& dialog, Console& console,
                            const AnalysisDescription& description, RunParameters& parameters,
                            BoxTexts* typed = nullptr);

// The steps a run reads when the user keeps the times the form starts with: from the Start
// Time box's first text to the End Time box's (TT to 7 digits, read back, never above TT), at
// every step.
StepWindow firstWindow(const AnalysisDescription& description);

// The control handler: re-reads the whole form into `parameters` (and the number boxes' texts
// into `typed`, when given).
void onControlChanged(DialogFacility& dialog, const AnalysisDescription& description,
                      RunParameters& parameters, BoxTexts* typed = nullptr);

}  // namespace qtv
