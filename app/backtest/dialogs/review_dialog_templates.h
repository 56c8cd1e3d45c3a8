// The resource tables of the back-test settings dialog and the position calculator.
#pragma once

void RegisterReviewDialogTemplates();
