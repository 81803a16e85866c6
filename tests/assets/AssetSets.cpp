/*
 * Holds the hand-kept table of asset names that the pack checks expect, one entry per group. It is
 * built once, on the first call, and shared by const reference, so the checks all read the same
 * lists. Adding a group here is enough for code that loops over the table to pick it up.
 */
#include "tests/assets/AssetSets.h"

namespace asset_checks {

// Being a function-local static, the table can also be asked for during static initialisation,
// when parameter lists for tests may be built.
const std::vector<AssetSet>& assetSets() {
    // The entries fill AssetSet by position, and seven of its fields share one type, so a
    // misplaced list still compiles. Empty braces hold a place: in "concert" four of them stand
    // for pictures, families, sheets and particles before the sounds. Family names must equal the
    // catalogue's "family" text exactly, since one that matches nothing adds no pictures.
    static const std::vector<AssetSet> sets = {
        {
            "shell",
            {"null.csb", "bg_start.csb", "start.csb", "title.csb", "jiejing_paizi.csb", "bg_select.csb",
             "bg_guanka1.csb", "bg_guanka2.csb", "bg_guanka3.csb", "bg_guanka4.csb", "bg_tuteng.csb",
             "chahua_bg.csb", "tishikuang.csb"},
            {"kongque",
             "kaichang_renwu",
             "kaichang_qianceng",
             "kaichang_houceng",
             "guanka_beijing",
             "guanka1",
             "guanka2",
             "xiaoyouxi",
             "guanka3",
             "guanka4",
             "guanka5",
             "guanka6",
             "Veldafanmian",
             "veldacemian",
             "guanka4_beijing",
             "guanka5beijing_houceng",
             "guanka6_beijing_houceng",
             "chahua1",
             "chahua2",
             "chahua3",
             "chahua4",
             "chahua5",
             "chahua6"},
            {},
            {"shell", "badges and list furniture", "guidance and effect helpers"},
            {},
            {"cloth_stars.plist", "bigstar_android.plist", "shachong_android.plist"},
            {"bg_kaichang.mp3",   "bg_select.mp3",     "bg_huanzhuang.mp3", "bg_huazhuang.mp3",
             "bg_kongque.mp3",    "bg_zhengli.mp3",    "bg_zhiliao.mp3",    "bg_yeying.mp3",
             "bg_tuteng.mp3",     "buttonup.mp3",      "liftbutton.mp3",    "jump.mp3",
             "buttonclothes.mp3", "naqiwupin.mp3",     "tiedongxi.mp3",     "UIIn.mp3",
             "UIOut.mp3",         "takephotos.mp3",    "chahua_velda1.mp3", "chahua_velda2.mp3",
             "chahua_velda3.mp3", "chahua_alina4.mp3", "chahua_chris5.mp3", "chahua_velda6.mp3",
             "jianzi.mp3"},
        },
        {
            // Pictures, frame sheets and sounds of the rooms that the manifest already draws; the
            // rooms' layouts and skeletons join with each room's issue.
            "rooms_ahead",
            {},
            {},
            {},
            {"drag-icon substitutes", "dress-up", "makeup", "peacock", "tidy-up and hair salon", "treatment"},
            {"kongque_frame.plist", "guaigun_frame.plist"},
            {},
            {},
        },
        {
            "concert",
            {"guanka6.csb"},
            {"guanka6_Chris", "guanka6_Alina", "guanka6_velda", "guanka6_kongque", "guanka6_beijing_qianceng"},
            {},
            {},
            {},
            {},
            {"yueqi_chris.mp3", "yueqi_alina.mp3", "yueqi_velda.mp3", "yueqi_kongque.mp3"},
        },
        {
            "totem",
            {"tuteng.csb", "tuteng_ui.csb", "tuteng_ui2.csb"},
            {"tutengpinjie"},
            {},
            {"totem"},
            {},
            {},
            {},
        },
    };
    // The reference stays valid until the process exits.
    return sets;
}

}  // namespace asset_checks
