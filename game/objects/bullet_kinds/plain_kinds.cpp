// The plain bullet kinds: a look, a colour and how the sprite turns; all
// they do is their parent's. One row per kind, in object order.
#include "game_names.h"

using namespace coderefs;

namespace {

// The data one Create event needs, so that kinds differ by their row and not by code of their own.
// CreatePlainKind reads a row after the parent's Create has run, and nothing writes to it. Rows
// are filled by position, so a field added or moved here means changing each row of kPlainKinds to
// match; the two bools side by side could be swapped without the compiler noticing.
struct PlainKind {
    // The object's index in the game. CreatePlainKind does not use it; it is there so that
    // InObjectOrder can prove the row stands where the macro will look for it.
    int object;
    // Handed to tsl_Script_bullet_color_set. The neighbouring bullet files use the same numbers
    // under names: 0 is kBlue, 2 kGreen, 4 kYellow, 6 kGrey, 8 kRed and 9 kMint. The number can't
    // be told from the object's name alone, since tama_cell_mura and tama_cell_lp both have 3.
    int colour;
    // The three and star_s rows have 0.5 and so animate at twice the rate of the others, which
    // have 0.25.
    double image_speed;
    // The rows use 0, 1 and 2, which the neighbouring files call kUpright, kAlongMotion and
    // kSpinning. Only the big bullets have 2.
    int draw_type;
    // Set for the three msll rows alone. False means laser_flag is not assigned at all, so the
    // value left by the parent's Create stands.
    bool laser;       // the mask turns with the motion; drawn unrounded
    bool sets_count;  // assigns count = 0, which nothing reads
};

// A row's place is its key: the handler for an object reads the row at its index less 106, without
// searching. Other bullets turn into these kinds or throw them as fragments, among them
// tama_fire_mid, tama_petal_red, tama_km_dmid and tama_tusk_s_ki, so a change to such a row also
// shows in the laser segments, changing petals, thawing rice and bombs that make them.
constexpr PlainKind kPlainKinds[] = {
    {obj::tama_m_ao, 0, 0.25, 0, false, false},
    {obj::tama_m_dai, 1, 0.25, 0, false, false},
    {obj::tama_km_dai, 1, 0.25, 0, false, false},
    {obj::tama_km_ao, 0, 0.25, 0, false, false},
    {obj::tama_km_mura, 3, 0.25, 0, false, false},
    {obj::tama_km_bp, 10, 0.25, 0, false, false},
    {obj::tama_km_dmid, 2, 0.25, 0, false, false},
    {obj::tama_km_dmura, 3, 0.25, 0, false, false},
    {obj::tama_km_ki, 4, 0.25, 0, false, false},
    {obj::tama_km_holy, 5, 0.25, 0, false, false},
    {obj::tama_km_gray, 6, 0.25, 0, false, false},
    {obj::tama_ml_ao, 0, 0.25, 0, false, false},
    {obj::tama_tika_ao, 0, 0.25, 0, false, false},
    {obj::tama_tika_dai, 1, 0.25, 0, false, false},
    {obj::tama_tika_mid, 2, 0.25, 0, false, false},
    {obj::tama_tika_mura, 3, 0.25, 0, false, false},
    {obj::tama_ml_gray, 6, 0.25, 0, false, false},
    {obj::tama_l_ao, 0, 0.25, 0, false, false},
    {obj::tama_l_dai, 1, 0.25, 0, false, false},
    {obj::tama_l_yellow, 4, 0.25, 0, false, false},
    {obj::tama_l_gray, 6, 0.25, 0, false, false},
    {obj::tama_kl_dmid, 2, 0.25, 0, false, false},
    {obj::tama_kl_holy, 5, 0.25, 0, false, false},
    {obj::tama_kl_dbg, 9, 0.25, 0, false, false},
    {obj::tama_three_ao, 0, 0.5, 0, false, false},
    {obj::tama_three_dai, 1, 0.5, 0, false, false},
    {obj::tama_three_mura, 3, 0.5, 0, false, false},
    {obj::tama_three_gray, 6, 0.5, 0, false, false},
    {obj::tama_star_s_ao, 0, 0.5, 0, false, false},
    {obj::tama_star_s_dai, 1, 0.5, 0, false, false},
    {obj::tama_star_s_mid, 2, 0.5, 0, false, false},
    {obj::tama_star_s_mura, 3, 0.5, 0, false, false},
    {obj::tama_star_s_ki, 4, 0.5, 0, false, false},
    {obj::tama_star_s_aka, 8, 0.5, 0, false, false},
    {obj::tama_cell_ao, 0, 0.25, 0, false, false},
    {obj::tama_cell_mura, 3, 0.25, 0, false, false},
    {obj::tama_cell_lp, 3, 0.25, 0, false, false},
    {obj::tama_cell_blood, 8, 0.25, 0, false, false},
    {obj::tama_cell_yoru, 7, 0.25, 0, false, false},
    {obj::tama_kome_ao, 0, 0.25, 1, false, false},
    {obj::tama_kome_mid, 2, 0.25, 1, false, false},
    {obj::tama_kome_ki, 4, 0.25, 1, false, false},
    {obj::tama_kome_dmid, 2, 0.25, 1, false, false},
    {obj::tama_kome_dmura, 3, 0.25, 1, false, false},
    {obj::tama_kome_holy, 5, 0.25, 1, false, false},
    {obj::tama_kome_gray, 6, 0.25, 1, false, false},
    {obj::tama_leaf_ao, 0, 0.25, 1, false, false},
    {obj::tama_leaf_dai, 1, 0.25, 1, false, false},
    {obj::tama_leaf_mid, 2, 0.25, 1, false, false},
    {obj::tama_leaf_mura, 3, 0.25, 1, false, false},
    {obj::tama_drop_ao, 0, 0.25, 1, false, false},
    {obj::tama_drop_dai, 1, 0.25, 1, false, false},
    {obj::tama_drop_mura, 3, 0.25, 1, false, false},
    {obj::tama_drop_ki, 4, 0.25, 1, false, false},
    {obj::tama_drop_gray, 6, 0.25, 1, false, false},
    {obj::tama_drop_red, 8, 0.25, 1, false, false},
    {obj::tama_drop_bp, 10, 0.25, 1, false, false},
    {obj::tama_sizimi_b_mid, 2, 0.25, 1, false, false},
    {obj::tama_sizimi_bp, 10, 0.25, 1, false, true},
    {obj::tama_sizimi_mura, 3, 0.25, 1, false, false},
    {obj::tama_sizimi_blood, 8, 0.25, 1, false, false},
    {obj::tama_puni_ki, 4, 0.25, 1, false, false},
    {obj::tama_puni_holy, 5, 0.25, 1, false, false},
    {obj::tama_tusk_ao, 0, 0.25, 1, false, false},
    {obj::tama_tusk_dai, 1, 0.25, 1, false, false},
    {obj::tama_tusk_mid, 2, 0.25, 1, false, false},
    {obj::tama_tusk_mura, 3, 0.25, 1, false, false},
    {obj::tama_tusk_ki, 4, 0.25, 1, false, false},
    {obj::tama_tusk_aka, 8, 0.25, 1, false, false},
    {obj::tama_u_ao, 0, 0.25, 1, false, true},
    {obj::tama_u_mid, 2, 0.25, 1, false, true},
    {obj::tama_u_gray, 6, 0.25, 1, false, true},
    {obj::tama_u_mura, 3, 0.25, 1, false, true},
    {obj::tama_u_bp, 10, 0.25, 1, false, true},
    {obj::tama_tusk_s_ao, 0, 0.25, 1, false, true},
    {obj::tama_tusk_s_mid, 2, 0.25, 1, false, true},
    {obj::tama_tusk_s_mura, 3, 0.25, 1, false, true},
    {obj::tama_tusk_s_ki, 4, 0.25, 1, false, true},
    {obj::tama_tusk_s_bp, 10, 0.25, 1, false, true},
    {obj::tama_tiger_ao, 0, 0.25, 1, false, false},
    {obj::tama_tiger_dai, 1, 0.25, 1, false, false},
    {obj::tama_tiger_mid, 2, 0.25, 1, false, false},
    {obj::tama_tiger_ki, 4, 0.25, 1, false, false},
    {obj::tama_tiger_s_ao, 0, 0.25, 1, false, false},
    {obj::tama_needle_ao, 0, 0.25, 1, false, true},
    {obj::tama_needle_mid, 2, 0.25, 1, false, false},
    {obj::tama_needle_bp, 10, 0.25, 1, false, false},
    {obj::tama_petal_ao, 0, 0.25, 1, false, false},
    {obj::tama_petal_dai, 1, 0.25, 1, false, false},
    {obj::tama_petal_mid, 2, 0.25, 1, false, false},
    {obj::tama_petal_mura, 3, 0.25, 1, false, false},
    {obj::tama_petal_ki, 4, 0.25, 1, false, false},
    {obj::tama_petal_holy, 5, 0.25, 1, false, false},
    {obj::tama_petal_gray, 6, 0.25, 1, false, false},
    {obj::tama_petal_red, 8, 0.25, 1, false, false},
    {obj::tama_fire_ao, 0, 0.25, 1, false, false},
    {obj::tama_fire_dai, 1, 0.25, 1, false, false},
    {obj::tama_fire_mid, 2, 0.25, 1, false, false},
    {obj::tama_fire_mura, 3, 0.25, 1, false, false},
    {obj::tama_fire_holy, 5, 0.25, 1, false, false},
    {obj::tama_fire_gray, 6, 0.25, 1, false, false},
    {obj::tama_nkq_ao, 0, 0.25, 1, false, false},
    {obj::tama_nkq_dai, 1, 0.25, 1, false, false},
    {obj::tama_nkq_mura, 3, 0.25, 1, false, false},
    {obj::tama_nkq_ki, 4, 0.25, 1, false, false},
    {obj::tama_d_ao, 0, 0.25, 1, false, true},
    {obj::tama_d_mura, 3, 0.25, 1, false, true},
    {obj::tama_dd_ao, 0, 0.25, 1, false, true},
    {obj::tama_dd_dai, 1, 0.25, 1, false, true},
    {obj::tama_dd_mura, 3, 0.25, 1, false, true},
    {obj::tama_dd_ki, 4, 0.25, 1, false, true},
    {obj::tama_dd_holy, 5, 0.25, 1, false, true},
    {obj::tama_dd_gray, 6, 0.25, 1, false, true},
    {obj::tama_dd_red, 8, 0.25, 1, false, true},
    {obj::tama_msls_aq, 7, 0.25, 1, false, true},
    {obj::tama_msls_red, 8, 0.25, 1, false, true},
    {obj::tama_msll_ao, 0, 0.25, 1, true, true},
    {obj::tama_msll_mura, 3, 0.25, 1, true, true},
    {obj::tama_msll_blood, 8, 0.25, 1, true, true},
    {obj::tama_pyun_ao, 0, 0.25, 1, false, true},
    {obj::tama_pyun_red, 8, 0.25, 1, false, true},
    {obj::tama_seed_mid, 2, 0.25, 1, false, true},
    {obj::tama_seed_mura, 3, 0.25, 1, false, true},
    {obj::tama_seed_dai, 1, 0.25, 1, false, true},
    {obj::tama_seed_ki, 4, 0.25, 1, false, true},
    {obj::tama_seed_bg, 9, 0.25, 1, false, true},
    {obj::tama_big_ao, 0, 0.25, 2, false, false},
    {obj::tama_big_dai, 1, 0.25, 2, false, false},
    {obj::tama_big_mid, 2, 0.25, 2, false, false},
    {obj::tama_big_mura, 3, 0.25, 2, false, false},
    {obj::tama_big_ki, 4, 0.25, 2, false, false},
    {obj::tama_big_gray, 6, 0.25, 2, false, false},
};
// Ties the table's length to the 132 written out in InObjectOrder. Without it, a row added at the
// end would go unchecked, because the loop would stop before reaching it. A new last kind needs
// both numbers raised.
static_assert(sizeof kPlainKinds / sizeof kPlainKinds[0] == 132);

// Checks that the objects run from 106 to 237 with no gap, duplicate or swap, which is what lets
// the macro turn an object index into a row by subtraction. It is constexpr so that the assertion
// below can run it during compilation.
constexpr bool InObjectOrder()
{
    // Row 0 must be object 106 and row 131 object 237. If the first two rows changed places, k = 0
    // would find 107 where 106 is due, and the answer would be false at once.
    for (int k = 0; k < 132; ++k)
        if (kPlainKinds[k].object != 106 + k) return false;
    return true;
}
// A misplaced row stops the build here. Otherwise it would compile and quietly give a bullet the
// colour and look of another kind. The check costs nothing while the game runs.
static_assert(InObjectOrder());

// The shared body of all the Create events below. The name is passed in because __func__ used here
// would give CreatePlainKind for every kind, and not the event that is running.
void CreatePlainKind(CInstance* self_, CInstance* other_, const char* name, const PlainKind& kind)
{
    Script s(self_, other_, name);
    // The parent's Create goes first so that the assignments after it have the last word; run
    // later, it could overwrite the row's values with its own.
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, kind.colour);
    s.set_image_speed(kind.image_speed);
    s.my(var::draw_type) = kind.draw_type;
    // The same for every plain kind, and so written here and not kept as a column.
    s.my(var::no_delete_flag) = 0;
    // Assigned only where the row asks for it, as is count below. Writing 0 in the other case
    // would not be the same thing, since it would replace whatever the parent's Create had set.
    if (kind.laser) s.my(var::laser_flag) = 1;
    if (kind.sets_count) s.my(var::count) = 0;
}

}  // namespace

// Defines one event handler. The name is used twice: pasted into the function's name, and as the
// constant in obj that picks the row. For tama_km_dai, object 108, the index is 108 - 106 = 2, the
// third row. The handlers stand outside the unnamed namespace, which gives them external linkage
// so that other source files can refer to them.
#define PLAIN_KIND(name)                                                  \
    void tsl_Object_##name##_Create_0(CInstance* self_, CInstance* other_) \
    {                                                                     \
        CreatePlainKind(self_, other_, __func__, kPlainKinds[obj::name - 106]); \
    }

// One line for each row of the table. The order here has no effect on which row is read, as each
// handler works out its own index, but keeping the table's order makes the two easy to compare. No
// assertion covers this list: a row without a line here still compiles and merely gets no handler
// from it, while a name given twice is a redefinition error. Only names that have a row belong
// here, because the macro does not check the index against the table's bounds.
PLAIN_KIND(tama_m_ao)
PLAIN_KIND(tama_m_dai)
PLAIN_KIND(tama_km_dai)
PLAIN_KIND(tama_km_ao)
PLAIN_KIND(tama_km_mura)
PLAIN_KIND(tama_km_bp)
PLAIN_KIND(tama_km_dmid)
PLAIN_KIND(tama_km_dmura)
PLAIN_KIND(tama_km_ki)
PLAIN_KIND(tama_km_holy)
PLAIN_KIND(tama_km_gray)
PLAIN_KIND(tama_ml_ao)
PLAIN_KIND(tama_tika_ao)
PLAIN_KIND(tama_tika_dai)
PLAIN_KIND(tama_tika_mid)
PLAIN_KIND(tama_tika_mura)
PLAIN_KIND(tama_ml_gray)
PLAIN_KIND(tama_l_ao)
PLAIN_KIND(tama_l_dai)
PLAIN_KIND(tama_l_yellow)
PLAIN_KIND(tama_l_gray)
PLAIN_KIND(tama_kl_dmid)
PLAIN_KIND(tama_kl_holy)
PLAIN_KIND(tama_kl_dbg)
PLAIN_KIND(tama_three_ao)
PLAIN_KIND(tama_three_dai)
PLAIN_KIND(tama_three_mura)
PLAIN_KIND(tama_three_gray)
PLAIN_KIND(tama_star_s_ao)
PLAIN_KIND(tama_star_s_dai)
PLAIN_KIND(tama_star_s_mid)
PLAIN_KIND(tama_star_s_mura)
PLAIN_KIND(tama_star_s_ki)
PLAIN_KIND(tama_star_s_aka)
PLAIN_KIND(tama_cell_ao)
PLAIN_KIND(tama_cell_mura)
PLAIN_KIND(tama_cell_lp)
PLAIN_KIND(tama_cell_blood)
PLAIN_KIND(tama_cell_yoru)
PLAIN_KIND(tama_kome_ao)
PLAIN_KIND(tama_kome_mid)
PLAIN_KIND(tama_kome_ki)
PLAIN_KIND(tama_kome_dmid)
PLAIN_KIND(tama_kome_dmura)
PLAIN_KIND(tama_kome_holy)
PLAIN_KIND(tama_kome_gray)
PLAIN_KIND(tama_leaf_ao)
PLAIN_KIND(tama_leaf_dai)
PLAIN_KIND(tama_leaf_mid)
PLAIN_KIND(tama_leaf_mura)
PLAIN_KIND(tama_drop_ao)
PLAIN_KIND(tama_drop_dai)
PLAIN_KIND(tama_drop_mura)
PLAIN_KIND(tama_drop_ki)
PLAIN_KIND(tama_drop_gray)
PLAIN_KIND(tama_drop_red)
PLAIN_KIND(tama_drop_bp)
PLAIN_KIND(tama_sizimi_b_mid)
PLAIN_KIND(tama_sizimi_bp)
PLAIN_KIND(tama_sizimi_mura)
PLAIN_KIND(tama_sizimi_blood)
PLAIN_KIND(tama_puni_ki)
PLAIN_KIND(tama_puni_holy)
PLAIN_KIND(tama_tusk_ao)
PLAIN_KIND(tama_tusk_dai)
PLAIN_KIND(tama_tusk_mid)
PLAIN_KIND(tama_tusk_mura)
PLAIN_KIND(tama_tusk_ki)
PLAIN_KIND(tama_tusk_aka)
PLAIN_KIND(tama_u_ao)
PLAIN_KIND(tama_u_mid)
PLAIN_KIND(tama_u_gray)
PLAIN_KIND(tama_u_mura)
PLAIN_KIND(tama_u_bp)
PLAIN_KIND(tama_tusk_s_ao)
PLAIN_KIND(tama_tusk_s_mid)
PLAIN_KIND(tama_tusk_s_mura)
PLAIN_KIND(tama_tusk_s_ki)
PLAIN_KIND(tama_tusk_s_bp)
PLAIN_KIND(tama_tiger_ao)
PLAIN_KIND(tama_tiger_dai)
PLAIN_KIND(tama_tiger_mid)
PLAIN_KIND(tama_tiger_ki)
PLAIN_KIND(tama_tiger_s_ao)
PLAIN_KIND(tama_needle_ao)
PLAIN_KIND(tama_needle_mid)
PLAIN_KIND(tama_needle_bp)
PLAIN_KIND(tama_petal_ao)
PLAIN_KIND(tama_petal_dai)
PLAIN_KIND(tama_petal_mid)
PLAIN_KIND(tama_petal_mura)
PLAIN_KIND(tama_petal_ki)
PLAIN_KIND(tama_petal_holy)
PLAIN_KIND(tama_petal_gray)
PLAIN_KIND(tama_petal_red)
PLAIN_KIND(tama_fire_ao)
PLAIN_KIND(tama_fire_dai)
PLAIN_KIND(tama_fire_mid)
PLAIN_KIND(tama_fire_mura)
PLAIN_KIND(tama_fire_holy)
PLAIN_KIND(tama_fire_gray)
PLAIN_KIND(tama_nkq_ao)
PLAIN_KIND(tama_nkq_dai)
PLAIN_KIND(tama_nkq_mura)
PLAIN_KIND(tama_nkq_ki)
PLAIN_KIND(tama_d_ao)
PLAIN_KIND(tama_d_mura)
PLAIN_KIND(tama_dd_ao)
PLAIN_KIND(tama_dd_dai)
PLAIN_KIND(tama_dd_mura)
PLAIN_KIND(tama_dd_ki)
PLAIN_KIND(tama_dd_holy)
PLAIN_KIND(tama_dd_gray)
PLAIN_KIND(tama_dd_red)
PLAIN_KIND(tama_msls_aq)
PLAIN_KIND(tama_msls_red)
PLAIN_KIND(tama_msll_ao)
PLAIN_KIND(tama_msll_mura)
PLAIN_KIND(tama_msll_blood)
PLAIN_KIND(tama_pyun_ao)
PLAIN_KIND(tama_pyun_red)
PLAIN_KIND(tama_seed_mid)
PLAIN_KIND(tama_seed_mura)
PLAIN_KIND(tama_seed_dai)
PLAIN_KIND(tama_seed_ki)
PLAIN_KIND(tama_seed_bg)
PLAIN_KIND(tama_big_ao)
PLAIN_KIND(tama_big_dai)
PLAIN_KIND(tama_big_mid)
PLAIN_KIND(tama_big_mura)
PLAIN_KIND(tama_big_ki)
PLAIN_KIND(tama_big_gray)
#undef PLAIN_KIND
