/*
 * Shows a failed save's notice under the program's name with its error's words. The cause from
 * res::SaveFailureDetails is added as details only when that call gives some.
 */
#include "app/SaveFailureNotice.h"

#include <string>

#include "res/WindowTexts.h"
#include "res/SaveResultText.h"

namespace app {

void ShowSaveFailure(WindowServices& services, const files::SaveResult& result) {
  const std::string details = res::SaveFailureDetails(result);
  // An empty string means there is no cause to tell, so the plain notice is shown.
  if (details.empty()) {
    services.ShowNotice(res::Text(res::TextId::kProgramName), res::SaveErrorText(result.error));
  } else {
    services.ShowNoticeWithDetails(res::Text(res::TextId::kProgramName), res::SaveErrorText(result.error), details);
  }
}

}  // namespace app
