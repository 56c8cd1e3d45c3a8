#pragma once

// Makes the cloud value panel, the strategy cards and the screening and value reports the view
// factory's classes of their view types.
void RegisterAlertViews();
