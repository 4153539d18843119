#pragma once

// Length in seconds of the delay nodes' tempo-synchronised division chosen by a
// normalised value: 22 divisions, "1/128" at 0 up to "1/1" at 1, each covering
// 1/21.9999 of the travel. Values outside 0..1 give 0.
float syncDelaySeconds (float normalisedValue, float bpm);
