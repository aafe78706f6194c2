// The tempo map: the start time and play position of every tempo change.
#pragma once

// Writes timeMs and scroll of every used tempo record, from record 0 up to the first free one.
void BuildTempoMap();
