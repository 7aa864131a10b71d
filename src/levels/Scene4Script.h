// Level 4: five cuts. The player cuts a slab in the chosen colour into five
// pieces, one at a time: a tap on the cut mark plays its knife, three seconds
// later the piece comes loose and is drawn above the others, and two seconds
// after that the next mark appears; after the fifth piece the level is done.
// Sits on the slab, whose children 0 to 4 are the pieces.
#pragma once

#include <array>

#include "behaviours/LevelScript.h"

namespace bw {

class Scene4Script : public LevelScript {
    BW_BEHAVIOUR(Scene4Script)
public:
    // The slab and its five pieces, by colour name.
    Sprite RMain, R1, R2, R3, R4, R5;
    Sprite GMain, G1, G2, G3, G4, G5;
    Sprite WMain, W1, W2, W3, W4, W5;
    int Cutcnt = 0;  // cuts made

    static constexpr int kPieces = 5;
    static constexpr Vec2 kHandPoint{3.2f, 1.0f};
    // Where the mark of each cut appears, in the order of the cuts.
    static constexpr std::array<Vec2, kPieces> kMarks{
        {{3.1f, -1.22f}, {-1.06f, -1.22f}, {1.48f, -1.9f}, {-0.72f, -2.44f}, {3.99f, -2.44f}}};
    static constexpr float kMarkLife = 3.3f;  // seconds from its tap to the mark's removal
    static constexpr float kCutTime = 3;      // from the tap to the piece coming loose
    static constexpr float kNextMark = 2;     // from the piece coming loose to the next mark
    static constexpr int kPieceOrderBase = 4; // piece i is drawn at order i + 4 once cut

    void Fields(FieldBinder& f) override;
    void CheckLevel(ContentCheck& c) const override;
    void OnStart() override;
    void OnUpdate() override;

    void SetSprite();

private:
    void MakeMark(Vec2 at);
    Routine IsCuting(int i);
    Routine IsCuteron(int i);
};

}  // namespace bw
