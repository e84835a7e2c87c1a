/*
 * Turns the way a command ended, a returned status or one of the caught exceptions, into the
 * process's exit status, writing at most one "qtv: " message.
 */
#include "commands/exit_status.h"

#include <exception>
#include <new>

#include "platform/program_end.h"

namespace qtv {

int exitStatus(const std::function<int()>& command, std::ostream& errors) {
  try {
    return command();
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const FatalError& error) {
    errors << "qtv: " << error.what() << '\n';
    return 1;
  } catch (const UsageError& error) {
    errors << "qtv: " << error.what() << "\nRun with --help for more information.\n";
    return 2;
  } catch (const std::bad_alloc&) {
    errors << "qtv: there is not enough memory for this run\n";
    return 1;
  } catch (const std::exception& error) {
    errors << "qtv: " << error.what() << '\n';
    return 1;
  }
}

}  // namespace qtv
