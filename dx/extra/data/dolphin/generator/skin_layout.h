// Where the skin picture lies on the dolphin: u runs along the body from the beak's tip
// to the flukes' trailing edge, v round it from the middle of the back to the middle of
// the belly. Both keep a margin from the picture's edges, so coordinates that sway a
// little (the second pass's) never wrap round to the far side of the picture.
#pragma once

namespace dolphin_data {

constexpr float skin_margin = 0.08f;

// u of a point `x` model units along the dolphin (-100 at the beak, +100 at the flukes).
constexpr float skin_u(float x) { return skin_margin + (1.0f - 2.0f * skin_margin) * (x + 100.0f) / 200.0f; }
// v of a point `round` of the way from the back (0) to the belly (1).
constexpr float skin_v(float round) { return skin_margin + (1.0f - 2.0f * skin_margin) * round; }

// The eye: 67 units behind the beak's tip, a little below the middle of the flank.
constexpr float eye_x = -67.0f;
constexpr float eye_round = 0.52f;
// The mouth: along the beak, from its tip to the eye's side.
constexpr float mouth_end_x = -76.0f;
constexpr float mouth_round = 0.6f;

}  // namespace dolphin_data
