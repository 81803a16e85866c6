/*
 * Links kind names to painter functions and draws the small glyphs that sit inside other pictures.
 * kindTable is the single list behind findKind, which the description reader and renderPicture
 * also use to accept a kind, choose its painter and find its default colours. paintGlyph tries a
 * name as a built-in symbol, then as a kind, then as plain text, and that order decides ties:
 * "star", "lock" and "check" are also kinds but come out as symbols.
 */
#include "assets/generator/Painters.h"

#include <cmath>

namespace assetgen {

// The table is built on the first call and never changed, so the pointers findKind hands out stay
// valid while the program runs. A name should appear once, as the first match wins, but painters
// may be shared: "hair" and "wig" both use paintHair. In renderPicture a row that fills its box
// gets no margin, and one that draws its own label gets no caption pill: "signboard" has the
// margin but no pill, "panel" can have the pill but no margin.
const std::vector<KindInfo>& kindTable() {
    // name, painter, fills its box, draws its label itself, default colour, default accent
    static const std::vector<KindInfo> table = {
        {"dress", paintDress, false, false, "pink", "lilac"},
        {"top", paintTop, false, false, "sky", "pink"},
        {"skirt", paintSkirt, false, false, "lilac", "pink"},
        {"shoes", paintShoes, false, false, "coral", "cream"},
        {"hair", paintHair, false, false, "brown", "pink"},
        {"wig", paintHair, false, false, "brown", "pink"},
        {"necklace", paintNecklace, false, false, "pink", "gold"},
        {"earring", paintEarring, false, false, "sky", "gold"},
        {"earrings_worn", paintEarringsWorn, true, false, "sky", "gold"},
        {"shoes_worn", paintShoesWorn, true, false, "coral", "cream"},
        {"crown", paintCrown, false, false, "gold", "pink"},
        {"hat", paintHat, false, false, "peach", "coral"},
        {"ornament", paintOrnament, false, false, "pink", "gold"},
        {"lipstick", paintLipstick, false, false, "rose", "plum"},
        {"eyeshadow", paintEyeshadow, false, false, "lilac", "cream"},
        {"blush", paintBlush, false, false, "pink", "cream"},
        {"brush", paintBrush, false, false, "pink", "lilac"},
        {"comb", paintComb, false, false, "sky", "white"},
        {"scissors", paintScissors, false, false, "pink", "gold"},
        {"bottle", paintBottle, false, false, "mint", "pink"},
        {"tube", paintTube, false, false, "white", "red"},
        {"bandage", paintBandage, false, false, "peach", "cream"},
        {"tweezers", paintTweezers, false, false, "#D6DAE6", "pink"},
        {"needle", paintNeedle, false, false, "pink", "gold"},
        {"cotton", paintCotton, false, false, "mint", "white"},
        {"crutch", paintCrutch, false, false, "sky", "pink"},
        {"mirror", paintMirror, false, false, "lilac", "gold"},
        {"sponge", paintSponge, false, false, "lemon", "peach"},
        {"scalpel", paintScalpel, false, false, "sky", "white"},
        {"splinter", paintSplinter, false, false, "#C8945C", "brown"},
        {"retractor", paintRetractor, false, false, "mint", "white"},
        {"wound", paintWound, false, false, "rose", "red"},
        {"tear", paintTear, false, false, "blue", "white"},
        {"spool", paintSpool, false, false, "sky", "white"},
        {"bed", paintBed, false, false, "white", "sky"},
        {"scrape", paintScrape, false, false, "#F4A9A0", "red"},
        {"blood", paintBlood, false, false, "#DC2933", "red"},
        {"dashes", paintDashes, false, false, "white", "white"},
        {"threadneedle", paintThreadNeedle, false, false, "pink", "white"},
        {"swab", paintSwab, false, false, "white", "sky"},
        {"ointment", paintOintment, false, false, "white", "mint"},
        {"eye", paintEye, false, false, "sky", "white"},
        {"iris", paintIris, false, false, "blue", "white"},
        {"brow", paintBrow, false, false, "brown", "brown"},
        {"lashes", paintLashes, false, false, "charcoal", "charcoal"},
        {"lids", paintLids, false, false, "lilac", "lilac"},
        {"cheeks", paintCheeks, false, false, "pink", "pink"},
        {"mouth", paintMouth, false, false, "rose", "pink"},
        // The makeup room's desk tools and face (PaintersMakeup.cpp).
        {"pencil", paintPencil, false, false, "brown", "gold"},
        {"wand", paintWand, false, false, "lilac", "charcoal"},
        {"softbrush", paintSoftBrush, false, false, "pink", "peach"},
        {"casket", paintCasket, false, false, "lilac", "gold"},
        {"bareface", paintBareFace, false, false, "#FDE3D1", "white"},
        {"irises", paintIrises, false, false, "blue", "white"},
        {"closedeyes", paintClosedEyes, false, false, "#FDE3D1", "charcoal"},
        {"earpair", paintEarPair, false, false, "sky", "gold"},
        {"fringe", paintFringe, false, false, "brown", "pink"},
        {"mane", paintMane, false, false, "brown", "pink"},
        {"swatch", paintSwatch, false, false, "pink", "white"},
        {"paint", paintPaint, false, false, "white", "white"},
        {"button", paintButton, false, false, "sky", "white"},
        {"tab", paintTab, false, false, "pink", "white"},
        {"panel", paintPanel, true, false, "lilac", "pink"},
        {"plate", paintPlate, false, false, "peach", "white"},
        {"badge", paintBadge, false, false, "gold", "coral"},
        {"lock", paintLock, false, false, "gold", "gray"},
        {"check", paintCheck, false, false, "green", "white"},
        {"arrow", paintArrow, false, false, "coral", "white"},
        {"hand", paintHand, false, false, "#FDE3D1", "sky"},
        {"star", paintStar, false, false, "gold", "white"},
        {"ring", paintRing, false, false, "lemon", "white"},
        {"dot", paintDot, false, false, "blue", "white"},
        {"cross", paintCross, false, false, "red", "white"},
        {"heart", paintHeart, false, false, "rose", "white"},
        {"card", paintCard, true, false, "pink", "sky"},
        {"frame", paintFrame, true, false, "pink", "gold"},
        {"title", paintTitle, true, true, "pink", "gold"},
        {"logo", paintLogo, true, true, "sky", "pink"},
        {"loading", paintLoading, true, true, "lavender", "pink"},
        {"signboard", paintSignboard, false, true, "peach", "white"},
        {"marker", paintMarker, false, false, "coral", "white"},
        {"glow", paintGlow, true, false, "lemon", "white"},
        {"sparkle", paintSparkle, false, false, "white", "lemon"},
        {"transparent", paintTransparent, true, true, "white", "white"},
        {"solid", paintSolid, true, false, "white", "white"},
        {"canvas", paintCanvas, true, true, "charcoal", "white"},
        {"prop", paintProp, false, false, "lilac", "white"},
        {"scene", paintScene, true, false, "sky", "coral"},
        {"sky", paintSky, true, false, "sky", "white"},
        {"ground", paintGround, true, false, "green", "sage"},
        {"house", paintHouse, false, false, "cream", "coral"},
        {"building", paintBuilding, false, false, "peach", "pink"},
        {"tree", paintTree, false, false, "green", "red"},
        {"cloud", paintCloud, false, false, "white", "white"},
        {"flower", paintFlower, false, false, "pink", "gold"},
        {"leaf", paintLeaf, false, false, "green", "sage"},
        {"character", paintCharacter, false, false, "pink", "brown"},
        {"animal", paintAnimal, false, false, "teal", "blue"},
        {"feather", paintFeather, false, false, "teal", "gold"},
        {"pattern", paintPattern, false, false, "lilac", "gold"},
        {"shape", paintShape, true, false, "lilac", "white"},
        {"head", paintHead, false, false, "#FDE3D1", "white"},
        {"face", paintFace, false, false, "white", "white"},
        {"body", paintBody, false, false, "pink", "gold"},
        {"arm", paintArm, false, false, "#FDE3D1", "white"},
        {"leg", paintLeg, false, false, "#FDE3D1", "brown"},
        {"wing", paintWing, false, false, "sky", "white"},
        {"tail", paintTail, false, false, "teal", "gold"},
        {"palette", paintPalette, false, false, "white", "white"},
        {"guitar", paintGuitar, false, false, "#E89B52", "gold"},
        {"keyboard", paintKeyboard, false, false, "#5C6BC0", "mint"},
        {"xylophone", paintXylophone, false, false, "brown", "pink"},
        {"microphone", paintMicrophone, false, false, "charcoal", "gold"},
        {"note", paintNote, false, false, "lemon", "white"},
        {"totembody", paintTotemBody, false, false, "#FBF6EE", "white"},
        {"totemband", paintTotemBand, false, false, "white", "white"},
        {"totemface", paintTotemFace, false, false, "#5D4037", "coral"},
        {"chest", paintChest, false, false, "#A1673A", "#F5C542"},
        {"chestopen", paintChestOpen, false, false, "#A1673A", "#F5C542"},
        {"hairdo", paintHairdo, true, false, "#8D5A3B", "pink"},
        {"sitter", paintSitter, true, false, "sky", "white"},
        {"salontool", paintSalonTool, false, false, "pink", "lilac"},
        {"moodhead", paintMoodHead, false, false, "#FDE3D1", "white"},
        {"gloves", paintGloves, false, false, "lemon", "sky"},
        {"cushion", paintCushion, false, false, "rose", "gold"},
        {"tray", paintTray, false, false, "sand", "brown"},
    };
    return table;
}

// Compares the whole name, case included, row by row, and returns null when no row matches; that
// null is how isKnownKind and paintGlyph learn that a name is not a kind.
const KindInfo* findKind(const std::string& kind) {
    for (const auto& k : kindTable())
        if (kind == k.name) return &k;
    return nullptr;
}

namespace {

// Builds and paints one symbol glyph in colour c inside the square pen g.
bool symbol(Pen& g, const std::string& name, const Rgba& c) {
    // Base line width for the stroked symbols, which scale it by 0.5 to 1.2 to suit their shape.
    // Filled symbols don't use it.
    double w = g.S(0.14);
    if (name == "menu") {
        // Three bars at heights 0.2, 0.45 and 0.7; each is 0.13 tall, so the gaps are 0.12 and the
        // last bar ends at 0.83.
        for (int i = 0; i < 3; ++i) {
            g.rrectF(0.15, 0.2 + i * 0.25, 0.7, 0.13, 0.06);
            g.fill(c);
        }
    } else if (name == "sound" || name == "mute") {
        // Both names share the loudspeaker, whose cone ends at 0.5 and leaves the right half for
        // either the waves or the mute cross.
        g.polyF({{0.08, 0.36}, {0.26, 0.36}, {0.5, 0.14}, {0.5, 0.86}, {0.26, 0.64}, {0.08, 0.64}});
        g.fill(c);
        if (name == "sound") {
            for (double r : {0.16, 0.3}) {
                // Angles are radians from the rightward direction, so each wave opens about 52
                // degrees up and down. The stroke inside the loop empties the path; without it a
                // line would join the second arc to the first.
                cairo_arc(g.cr, g.X(0.52), g.Y(0.5), g.S(r), -0.9, 0.9);
                g.stroke(c, w * 0.6);
            }
        } else {
            // The second moveF starts a new subpath, so one stroke paints both bars of the cross
            // and a translucent colour isn't doubled where they meet.
            g.moveF(0.62, 0.34);
            g.lineF(0.9, 0.66);
            g.moveF(0.9, 0.34);
            g.lineF(0.62, 0.66);
            g.stroke(c, w * 0.7);
        }
    } else if (name == "replay") {
        // Runs clockwise from -63 to 252 degrees, which leaves a gap of 45 degrees near the top
        // for the arrowhead.
        cairo_arc(g.cr, g.X(0.5), g.Y(0.52), g.S(0.3), -M_PI * 0.35, M_PI * 1.4);
        g.stroke(c, w);
        // Repeats the arc's start angle, centre and radius to find the point the arrowhead is
        // built around, so a change to one must be made to both. With cos about 0.45 and sin about
        // -0.89, that point lies up and to the right of the centre.
        double a = -M_PI * 0.35;
        double x = g.X(0.5) + std::cos(a) * g.S(0.3), y = g.Y(0.52) + std::sin(a) * g.S(0.3);
        cairo_move_to(g.cr, x + g.S(0.2), y - g.S(0.02));
        cairo_line_to(g.cr, x - g.S(0.04), y - g.S(0.18));
        cairo_line_to(g.cr, x - g.S(0.02), y + g.S(0.14));
        cairo_close_path(g.cr);
        g.fill(c);
    } else if (name == "camera") {
        // Body and viewfinder overlap between 0.28 and 0.32, and a single fill keeps that strip
        // from turning darker when c is translucent, as in the shadow pass.
        g.rrectF(0.06, 0.28, 0.88, 0.56, 0.12);
        g.rrectF(0.34, 0.16, 0.32, 0.16, 0.04);
        g.fill(c);
        g.circlePx(g.X(0.5), g.Y(0.56), g.S(0.17));
        g.fill(withAlpha(kInk, 0.55));
        g.circlePx(g.X(0.5), g.Y(0.56), g.S(0.1));
        g.fill(c);
    } else if (name == "star") {
        g.starPath(g.b.cx(), g.b.cy() + g.S(0.04), g.S(0.46), g.S(0.2), 5, 0);
        g.fill(c);
    } else if (name == "home") {
        // The roof runs from 0.08 to 0.92 and the walls from 0.2 to 0.8, so the eaves stand out by
        // 0.12 on either side.
        g.polyF({{0.08, 0.5}, {0.5, 0.1}, {0.92, 0.5}, {0.8, 0.5}, {0.8, 0.9}, {0.2, 0.9}, {0.2, 0.5}});
        g.fill(c);
        g.rrectF(0.42, 0.6, 0.16, 0.3, 0.04);
        g.fill(withAlpha(kInk, 0.45));
    } else if (name == "back") {
        g.polyF({{0.1, 0.5}, {0.5, 0.14}, {0.5, 0.36}, {0.9, 0.36}, {0.9, 0.64}, {0.5, 0.64}, {0.5, 0.86}});
        g.fill(c);
    } else if (name == "close") {
        g.moveF(0.22, 0.22);
        g.lineF(0.78, 0.78);
        g.moveF(0.78, 0.22);
        g.lineF(0.22, 0.78);
        g.stroke(c, w * 1.2);
    } else if (name == "mail") {
        g.rrectF(0.06, 0.22, 0.88, 0.56, 0.06);
        g.fill(c);
        g.moveF(0.1, 0.28);
        g.lineF(0.5, 0.56);
        g.lineF(0.9, 0.28);
        g.stroke(withAlpha(kInk, 0.5), w * 0.5);
    } else if (name == "photos") {
        g.rrectF(0.08, 0.18, 0.84, 0.64, 0.06);
        g.fill(c);
        g.polyF({{0.14, 0.76}, {0.38, 0.44}, {0.56, 0.66}, {0.68, 0.54}, {0.86, 0.76}});
        g.fill(withAlpha(kInk, 0.4));
        g.circlePx(g.X(0.7), g.Y(0.34), g.S(0.07));
        g.fill(withAlpha(kInk, 0.4));
    } else if (name == "check" || name == "finish") {
        g.moveF(0.18, 0.52);
        g.lineF(0.42, 0.76);
        g.lineF(0.84, 0.26);
        g.stroke(c, w * 1.2);
    } else if (name == "gift") {
        g.rrectF(0.12, 0.42, 0.76, 0.5, 0.06);
        g.rrectF(0.06, 0.3, 0.88, 0.16, 0.04);
        g.fill(c);
        // The ribbon spans 0.3 to 0.92, the full height of lid and box together, and must come
        // after them to show.
        g.rrectF(0.44, 0.3, 0.12, 0.62, 0.0);
        g.fill(withAlpha(kInk, 0.35));
        g.ellipseF(0.38, 0.22, 0.12, 0.08);
        g.ellipseF(0.62, 0.22, 0.12, 0.08);
        g.stroke(c, w * 0.6);
    } else if (name == "lock") {
        // With y pointing down, the arc from pi to two pi goes over the top. The shackle comes
        // first so that the body, which starts at the height of the arc's centre, covers its open
        // ends.
        cairo_arc(g.cr, g.X(0.5), g.Y(0.42), g.S(0.22), M_PI, 2 * M_PI);
        g.stroke(c, w * 0.8);
        g.rrectF(0.18, 0.42, 0.64, 0.5, 0.1);
        g.fill(c);
    } else if (name == "play") {
        g.polyF({{0.24, 0.12}, {0.86, 0.5}, {0.24, 0.88}});
        g.fill(c);
    } else {
        // Reached before any path or paint was added, so paintGlyph can go on to another way of
        // drawing.
        return false;
    }
    return true;
}

}  // namespace

void paintGlyph(Pen& pen, const std::string& name, const Box& box, const Rgba& color) {
    // Symbols are laid out in a square, so a wide or tall box doesn't stretch them.
    Pen g = pen.within(box.square());
    // A soft shadow first so white glyphs read on pale buttons.
    Rgba shadow{0.2, 0.15, 0.3, 0.22};
    pen.save();
    cairo_translate(pen.cr, 0, g.S(0.05));
    // The shadow pass doubles as the test for a symbol: for an unknown name it draws nothing, and
    // the kind and text branches follow. The save and restore around it confine the downward shift
    // to the shadow.
    bool isSymbol = symbol(g, name, shadow);
    pen.restore();
    if (isSymbol) {
        symbol(g, name, color);
        return;
    }
    if (const KindInfo* k = findKind(name)) {
        // The copy keeps the host's label, glyph and size fields but not its kind or variant. A
        // host whose variant is 2 would otherwise show only one half of the scissors, since
        // paintScissors takes variant % 3 as its half.
        PictureDescription desc = pen.desc;
        desc.kind = name;
        desc.variant = 0;
        // A kind keeps its own default colours here; the color argument is only the fallback when
        // a default can't be parsed. Kinds get no shadow.
        Pen kp(pen.cr, box.square(), desc, parseColor(k->color).value_or(color),
               parseColor(k->accent).value_or(color));
        k->paint(kp);
        return;
    }
    // Words use the whole box, not the square, so they have its full width. For a box 50 high the
    // shadow sits 2 lower and the text size passed is 30.
    Box shadowBox{box.x, box.y + box.h * 0.04, box.w, box.h};
    pen.text(name, shadowBox, shadow, box.h * 0.6);
    pen.text(name, box, color, box.h * 0.6);
}

}  // namespace assetgen
