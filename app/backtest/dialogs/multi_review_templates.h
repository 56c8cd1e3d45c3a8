// The resource tables of the multi-indicator back-test dialog and of its results dialog.
#pragma once

void RegisterMultiReviewTemplates();
