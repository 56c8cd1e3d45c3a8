// Registers the ranking views of this folder with the view factory.
#pragma once

void RegisterRankingViews();
