#pragma once
// The state of a freshly constructed preview, checked by more than one suite.

class TKsPreview;

// Every published property, the plain print settings and the band texts at the
// values the constructor gives them.
void ExpectConstructedDefaults(const TKsPreview& preview);
