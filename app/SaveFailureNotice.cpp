#include "app/SaveFailureNotice.h"

#include <string>

#include "res/NoticeText.h"
#include "res/SaveResultText.h"

namespace app {

void ShowSaveFailure(WindowServices& services, const files::SaveResult& result) {
  const std::string details = res::SaveFailureDetails(result);
  if (details.empty()) {
    services.ShowNotice(res::kNoticeCaption, res::SaveErrorText(result.error));
  } else {
    services.ShowNoticeWithDetails(res::kNoticeCaption, res::SaveErrorText(result.error), details);
  }
}

}  // namespace app
