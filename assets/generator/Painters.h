#pragma once
// The painters: one function per picture kind, drawing inside Pen::b with the pen's colours.
#include <string>
#include <vector>

#include "assets/generator/Pen.h"

namespace assetgen {

struct KindInfo {
    const char* name;
    void (*paint)(Pen&);
    bool fills;      // covers its whole box (scenes, panels): the caption is laid over it
    bool ownsLabel;  // draws the label itself as its main text (title, signboard …)
    const char* color;
    const char* accent;
};

const std::vector<KindInfo>& kindTable();
const KindInfo* findKind(const std::string& kind);
// A glyph name (see docs/formats/manifest.md), a kind name drawn small, or a short word.
void paintGlyph(Pen& pen, const std::string& name, const Box& box, const Rgba& color);

// Shared skin tone of faces and hands.
inline constexpr Rgba kSkin{0.99, 0.89, 0.82, 1};
inline constexpr Rgba kInk{0.36, 0.34, 0.41, 1};

// Wearables (PaintersWear.cpp)
void paintDress(Pen&);
void paintTop(Pen&);
void paintSkirt(Pen&);
void paintShoes(Pen&);
void paintHair(Pen&);
void paintNecklace(Pen&);
void paintEarring(Pen&);
void paintEarringsWorn(Pen&);
void paintShoesWorn(Pen&);
void paintCrown(Pen&);
void paintHat(Pen&);
void paintOrnament(Pen&);
// Makeup, tools and face parts (PaintersBeauty.cpp)
void paintLipstick(Pen&);
void paintEyeshadow(Pen&);
void paintBlush(Pen&);
void paintBrush(Pen&);
void paintComb(Pen&);
void paintScissors(Pen&);
void paintBottle(Pen&);
void paintTube(Pen&);
void paintBandage(Pen&);
void paintTweezers(Pen&);
void paintNeedle(Pen&);
void paintCotton(Pen&);
void paintCrutch(Pen&);
void paintMirror(Pen&);
void paintSponge(Pen&);
// Treatment room (PaintersTreatment.cpp)
void paintScalpel(Pen&);
void paintSplinter(Pen&);
void paintRetractor(Pen&);
void paintWound(Pen&);
void paintTear(Pen&);
void paintSpool(Pen&);
void paintBed(Pen&);
void paintScrape(Pen&);
void paintBlood(Pen&);
void paintDashes(Pen&);
void paintThreadNeedle(Pen&);
void paintSwab(Pen&);
void paintOintment(Pen&);
void paintEye(Pen&);
void paintIris(Pen&);
void paintBrow(Pen&);
void paintLashes(Pen&);
void paintLids(Pen&);
void paintCheeks(Pen&);
void paintMouth(Pen&);
void paintSwatch(Pen&);
void paintPaint(Pen&);
// The makeup room's desk tools and face (PaintersMakeup.cpp)
void paintPencil(Pen&);
void paintWand(Pen&);
void paintSoftBrush(Pen&);
void paintCasket(Pen&);
void paintBareFace(Pen&);
void paintIrises(Pen&);
void paintClosedEyes(Pen&);
void paintEarPair(Pen&);
void paintFringe(Pen&);
void paintMane(Pen&);
// Furniture and UI (PaintersUi.cpp)
void paintButton(Pen&);
void paintTab(Pen&);
void paintPanel(Pen&);
void paintPlate(Pen&);
void paintBadge(Pen&);
void paintLock(Pen&);
void paintCheck(Pen&);
void paintArrow(Pen&);
void paintHand(Pen&);
void paintStar(Pen&);
void paintRing(Pen&);
void paintDot(Pen&);
void paintCross(Pen&);
void paintHeart(Pen&);
void paintCard(Pen&);
void paintFrame(Pen&);
void paintTitle(Pen&);
void paintLogo(Pen&);
void paintLoading(Pen&);
void paintSignboard(Pen&);
void paintMarker(Pen&);
void paintGlow(Pen&);
void paintSparkle(Pen&);
void paintTransparent(Pen&);
void paintSolid(Pen&);
void paintCanvas(Pen&);
void paintProp(Pen&);
// Scenes, map and bodies (PaintersScene.cpp)
void paintScene(Pen&);
void paintSky(Pen&);
void paintGround(Pen&);
void paintHouse(Pen&);
void paintBuilding(Pen&);
void paintTree(Pen&);
void paintCloud(Pen&);
void paintFlower(Pen&);
void paintLeaf(Pen&);
void paintCharacter(Pen&);
void paintAnimal(Pen&);
void paintFeather(Pen&);
void paintPattern(Pen&);
void paintShape(Pen&);
void paintHead(Pen&);
void paintFace(Pen&);
void paintBody(Pen&);
void paintArm(Pen&);
void paintLeg(Pen&);
void paintWing(Pen&);
void paintTail(Pen&);
// The colour wheel (PaintersPeacock.cpp)
void paintPalette(Pen&);
// Instruments and notes (PaintersConcert.cpp)
void paintGuitar(Pen&);
void paintKeyboard(Pen&);
void paintXylophone(Pen&);
void paintMicrophone(Pen&);
void paintNote(Pen&);
// Totem layers and chests (PaintersTotem.cpp)
void paintTotemBody(Pen&);
void paintTotemBand(Pen&);
void paintTotemFace(Pen&);
void paintChest(Pen&);
void paintChestOpen(Pen&);
// The hair salon (PaintersSalon.cpp)
void paintHairdo(Pen&);
void paintSitter(Pen&);
void paintSalonTool(Pen&);

// The tidy-up room (PaintersTidyUp.cpp)
void paintMoodHead(Pen&);
void paintGloves(Pen&);
void paintCushion(Pen&);
void paintTray(Pen&);

}  // namespace assetgen
