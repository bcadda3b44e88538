/*
 * Runs one session from sign-in to close; Close follows even a failed Open, and unused answers
 * fail the command.
 */
#include "peers/shell/SignInCommand.h"

int RunSignIn(const TSessionOptions& options, std::ostream& out, std::ostream& err) {
  TShellSession session(out, err);
  const bool signedIn = session.Open(options);
  session.PrintLoginInfo();
  if (signedIn) session.ShowModal();
  const bool allAnswersUsed = session.Close();
  return signedIn && allAnswersUsed ? 0 : 1;
}
