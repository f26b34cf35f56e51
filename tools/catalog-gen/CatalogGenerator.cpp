/*
 * Builds a catalogue as JSON text from fixed tables and one seeded random generator. The document
 * is written front to back in a single pass: version, locations, groups, classes, then the items
 * with their prices, classes and stock. Each item starts from a randomly drawn family, whose empty
 * or filled fields decide which later steps apply. All draws come from the same generator, so
 * adding, removing or moving one changes what follows it. The codes in the family table must match
 * those in the group and class tables, as nothing checks them.
 */
#include "catalog-gen/CatalogGenerator.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

namespace tivora::gen {

namespace {

// SplitMix64: tiny, fast and the same on every platform (the standard distributions are not).
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_state(seed) {}
    // The state advances by a fixed step and the mixing works on a copy. Unsigned arithmetic wraps
    // modulo 2^64, so overflow is well defined and a seed gives the same sequence again.
    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // 0 <= value < bound
    std::uint64_t below(std::uint64_t bound) { return bound == 0 ? 0 : next() % bound; }
    // True for the draws 0 to percent - 1, so chance(85) accepts 0 to 84. A call takes one number
    // from the sequence whatever the result.
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& values) {
        return values[below(N)];
    }

private:
    std::uint64_t m_state;
};

struct GroupSpec {
    std::string_view code;
    std::string_view name;
};

// The codes here are what a family's group field refers to.
const std::array<GroupSpec, 12> kGroups = {{
    {"100", "iPhone"},
    {"110", "iPad"},
    {"120", "Mac"},
    {"130", "Apple Watch"},
    {"140", "AirPods"},
    {"150", "Skal & fodral"},
    {"160", "Laddare & kablar"},
    {"170", "Lagring"},
    {"180", "Ljud"},
    {"190", "Smarta hem"},
    {"200", "Tillbehör"},
    {"900", "Tjänster"},
}};

// The type is written to the class list only; items refer to a class by its code.
struct ClassSpec {
    std::string_view code;
    std::string_view name;
    std::string_view type;
};

const std::array<ClassSpec, 24> kClasses = {{
    {"IP15P", "iPhone 15 Pro", "APPLE"},
    {"IP15", "iPhone 15", "APPLE"},
    {"IP14", "iPhone 14", "APPLE"},
    {"IPSE", "iPhone SE", "APPLE"},
    {"IPADP", "iPad Pro", "APPLE"},
    {"IPADA", "iPad Air", "APPLE"},
    {"IPADM", "iPad mini", "APPLE"},
    {"MBA", "MacBook Air", "APPLE"},
    {"MBP", "MacBook Pro", "APPLE"},
    {"IMAC", "iMac", "APPLE"},
    {"AW9", "Apple Watch Series 9", "APPLE"},
    {"APP", "AirPods Pro", "APPLE"},
    {"HP", "Hörlurar", "EXTRA"},
    {"CASE", "Skal", "EXTRA"},
    {"CABLE", "Kablar & laddare", "EXTRA"},
    {"STOR", "Minneskort & SSD", "EXTRA"},
    {"SPK", "Högtalare", "EXTRA"},
    {"SLUTL", "Slutförsäljning", "EXTRA"},
    {"OM", "Ompaketerad", "EXTRA"},
    {"DEMO", "Demoexemplar", "EXTRA"},
    {"CTO", "Beställningsvara", "EXTRA"},
    {"COPY", "Kopia", "EXTRA"},
    {"KAMP", "Kampanj", "PRICE"},
    {"NYH", "Nyhet", "MARKETING"},
}};

// A product family: how names, groups, classes and prices of its items are made.
struct Family {
    // The visible name starts with this text unless a brand is put in front. Its first letter also
    // takes part in choosing the separator before the colour.
    std::string_view name;
    std::string_view group;
    // Being empty also makes the item an accessory: it may get a brand, carries a model number,
    // has a code starting with S and draws its supplier at random.
    std::string_view appleClass;           // "" for accessories
    std::string_view extraClass;           // "" when none
    // Price of the first size; each further size adds a quarter of it.
    int basePrice;                         // whole currency units
    // A list with all five entries filled has no end mark, so readers must also stop at the
    // array's size.
    std::array<std::string_view, 5> sizes; // storage sizes ("" ends the list)
    std::array<std::string_view, 5> colours;
    bool cents; // accessory prices with cents
};

const std::array<Family, 22> kFamilies = {{
    {"iPhone 15 Pro",
     "100",
     "IP15P",
     "",
     13990,
     {"128GB", "256GB", "512GB", "1TB", ""},
     {"Titane naturel", "Blue Titanium", "White Titanium", "Black Titanium", "Titan Schwarz"},
     false},
    {"iPhone 15",
     "100",
     "IP15",
     "",
     10490,
     {"128GB", "256GB", "512GB", "", ""},
     {"Rosa", "Gul", "Grön", "Blå", "Svart"},
     false},
    {"iPhone 14",
     "100",
     "IP14",
     "",
     8990,
     {"128GB", "256GB", "512GB", "", ""},
     {"Midnatt", "Stjärnglans", "Lila", "(PRODUCT)RED", "Blå"},
     false},
    {"iPhone SE",
     "100",
     "IPSE",
     "",
     5490,
     {"64GB", "128GB", "256GB", "", ""},
     {"Midnatt", "Stjärnglans", "(PRODUCT)RED", "", ""},
     false},
    {"iPad Pro 11\" Wi-Fi",
     "110",
     "IPADP",
     "",
     11490,
     {"128GB", "256GB", "512GB", "1TB", "2TB"},
     {"Rymdgrå", "Silver", "", "", ""},
     false},
    {"iPad Air 10,9\" Wi-Fi + Cellular",
     "110",
     "IPADA",
     "",
     8990,
     {"64GB", "256GB", "", "", ""},
     {"Rymdgrå", "Stjärnglans", "Rosé", "Lila", "Blå"},
     false},
    {"iPad mini Wi-Fi",
     "110",
     "IPADM",
     "",
     6490,
     {"64GB", "256GB", "", "", ""},
     {"Rymdgrå", "Rosé", "Lila", "Stjärnglans", ""},
     false},
    {"MacBook Air 13\" M2 8GB",
     "120",
     "MBA",
     "",
     13990,
     {"256GB", "512GB", "1TB", "", ""},
     {"Midnatt", "Stjärnglans", "Rymdgrå", "Silver", ""},
     false},
    {"MacBook Pro 14\" M3 Pro 18GB",
     "120",
     "MBP",
     "",
     26990,
     {"512GB", "1TB", "2TB", "", ""},
     {"Rymdsvart", "Silver", "", "", ""},
     false},
    {"MacBook Pro 16\" M3 Max 36GB",
     "120",
     "MBP",
     "CTO",
     44990,
     {"1TB", "2TB", "4TB", "", ""},
     {"Rymdsvart", "Silver", "", "", ""},
     false},
    {"iMac 24\" M3 8GB",
     "120",
     "IMAC",
     "",
     17990,
     {"256GB", "512GB", "", "", ""},
     {"Blå", "Grön", "Rosa", "Silver", "Orange"},
     false},
    {"Apple Watch Series 9 GPS 45mm",
     "130",
     "AW9",
     "",
     5490,
     {"", "", "", "", ""},
     {"Midnatt", "Stjärnglans", "Rosa", "Silver", "(PRODUCT)RED"},
     false},
    {"AirPods Pro (2:a generationen) med MagSafe-fodral",
     "140",
     "APP",
     "HP",
     2990,
     {"", "", "", "", ""},
     {"", "", "", "", ""},
     false},
    {"Coque en silicone avec MagSafe pour iPhone 15 Pro",
     "150",
     "",
     "CASE",
     549,
     {"", "", "", "", ""},
     {"Bleu Pacifique", "Noir Minuit", "Rose Pâle", "Vert Sapin", "Café"},
     true},
    {"Läderfodral för iPhone 15",
     "150",
     "",
     "CASE",
     699,
     {"", "", "", "", ""},
     {"Brun", "Svart", "Grön", "", ""},
     true},
    {"Câble USB-C vers Lightning (1 m)",
     "160",
     "",
     "CABLE",
     249,
     {"", "", "", "", ""},
     {"", "", "", "", ""},
     true},
    {"USB-C-strömadapter 20W", "160", "", "CABLE", 229, {"", "", "", "", ""}, {"", "", "", "", ""}, true},
    {"SanDisk Extreme PRO Portable SSD",
     "170",
     "",
     "STOR",
     1490,
     {"500GB", "1TB", "2TB", "4TB", ""},
     {"", "", "", "", ""},
     true},
    {"Samsung T7 Shield SSD externe",
     "170",
     "",
     "STOR",
     1190,
     {"1To", "2To", "4To", "", ""},
     {"Bleu", "Noir", "Beige", "", ""},
     true},
    {"Kingston Canvas Go! Plus microSDXC",
     "170",
     "",
     "STOR",
     149,
     {"64GB", "128GB", "256GB", "512GB", ""},
     {"", "", "", "", ""},
     true},
    {"Sonos Era 100 högtalare",
     "180",
     "",
     "SPK",
     2990,
     {"", "", "", "", ""},
     {"Svart", "Vit", "", "", ""},
     false},
    {"Café Stand för iPad – aluminium",
     "200",
     "",
     "",
     399,
     {"", "", "", "", ""},
     {"Silver", "Rymdgrå", "", "", ""},
     true},
}};

// Locations beyond the thirtieth reuse these names with a number added.
const std::array<std::string_view, 30> kLocationNames = {{
    "Stockholm City",
    "Göteborg Nordstan",
    "Malmö Triangeln",
    "Uppsala Forum",
    "Västerås Igor",
    "Örebro Krämaren",
    "Linköping Trädgårdstorget",
    "Helsingborg Väla",
    "Jönköping A6",
    "Norrköping Linden",
    "Lund Nova",
    "Umeå Utopia",
    "Gävle Nian",
    "Borås Knalleland",
    "Södertälje Kringlan",
    "Eskilstuna Tullen",
    "Karlstad Mitt i City",
    "Täby Centrum",
    "Växjö Grand Samarkand",
    "Halmstad Hallarna",
    "København Strøget",
    "Aarhus Bruuns",
    "Oslo Storo",
    "Bergen Lagunen",
    "Trondheim Solsiden",
    "Helsinki Kamppi",
    "Espoo Iso Omena",
    "Tampere Ratina",
    "Centrallager Jönköping",
    "E-handelslager",
}};

const std::array<std::string_view, 6> kSuppliers = {
    {"APPLE-NORDIC", "INGRAM", "DUSTIN", "SANDISK", "BELKIN", "SONOS"}};
// Accessory makers, with the letters their model numbers start with.
const std::array<std::pair<std::string_view, std::string_view>, 12> kBrands = {{
    {"Belkin", "WIA"},
    {"Anker", "A"},
    {"Spigen", "ACS"},
    {"OtterBox", "77-"},
    {"Satechi", "ST-"},
    {"Native Union", "NU"},
    {"Zagg", "ZG"},
    {"Mophie", "MO"},
    {"Twelve South", "TS"},
    {"Nomad", "NM"},
    {"Holdit", "HD"},
    {"Köhler & Söner", "KS"},
}};

// STOCK stands twice so that a uniform pick gives it two times out of three.
const std::array<std::string_view, 3> kTypes = {{"STOCK", "STOCK", "ORDER"}};

// Appends JSON pieces to a string owned by the caller, which must outlive the writer. It keeps no
// track of nesting or commas; the caller writes those with raw().
class Writer {
public:
    explicit Writer(std::string& out)
        : m_out(out) {}
    void raw(std::string_view text) { m_out.append(text); }
    // Escapes quotes and backslashes, so 11" becomes 11\", and passes other bytes through, which
    // keeps UTF-8 letters whole. The tables hold no control characters, which JSON would also want
    // escaped.
    void text(std::string_view text) {
        m_out.push_back('"');
        for (char c : text) {
            if (c == '"' || c == '\\') {
                m_out.push_back('\\');
            }
            m_out.push_back(c);
        }
        m_out.push_back('"');
    }
    void integer(long long value) {
        // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run
        // out of room.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_out.append(buffer, result.ptr);
    }
    void number(double value) {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double, independent of the locale: 13990 and 548.99 come out just like that.
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        m_out.append(buffer, result.ptr);
    }

private:
    std::string& m_out;
};

// Codes count from one and are padded to two digits: index 0 gives L01, 9 gives L10 and 99 gives
// L100. The location list and the stock lines both use this function, which keeps them in step.
std::string locationCode(int index) {
    std::string code = "L";
    if (index + 1 < 10) {
        code += '0';
    }
    code += std::to_string(index + 1);
    return code;
}

// Index 30 starts the table again as "Stockholm City 2", since 30 / 30 + 1 is 2. The index must
// not be negative.
std::string locationName(int index) {
    std::string name(kLocationNames[static_cast<std::size_t>(index) % kLocationNames.size()]);
    if (index >= static_cast<int>(kLocationNames.size())) {
        name += ' ';
        name += std::to_string(index / static_cast<int>(kLocationNames.size()) + 1);
    }
    return name;
}

// Apple-style part numbers ("MU7A3KS/A"); the running number makes every code unique.
std::string itemCode(std::uint64_t number, bool apple, Random& random) {
    static constexpr std::string_view kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // 5 base-36 digits of number * an odd multiplier prime to 3: a bijection modulo 36^5.
    std::uint64_t scrambled = (number * 2654435761ULL) % 60466176ULL;
    std::string code = apple ? "M" : "S";
    for (int i = 0; i < 5; ++i) {
        code += kAlphabet[scrambled % 36];
        scrambled /= 36;
    }
    // The five digits repeat after 36^5 numbers, so the count of full rounds is appended to tell
    // the rounds apart.
    if (number >= 60466176ULL) {
        code += std::to_string(number / 60466176ULL);
    }
    static constexpr std::array<std::string_view, 6> kRegions = {
        {"KS/A", "DK/A", "H/A", "ZM/A", "FN/A", "SO/A"}};
    // The Apple branch takes one draw and the other takes two, which matters to everything drawn
    // afterwards.
    if (apple) {
        code += random.pick(kRegions);
    } else {
        code += '-';
        code += kAlphabet[random.below(36)];
        code += kAlphabet[random.below(36)];
    }
    return code;
}

// Adds half a cent and cuts off the rest, so 0.125 becomes 0.13. This rounds properly for zero and
// positive values, which is what the callers pass.
double roundToCents(double value) {
    return static_cast<double>(static_cast<long long>(value * 100.0 + 0.5)) / 100.0;
}

} // namespace

// Neither count may be negative, because both are converted to an unsigned size below. Zero is
// fine and leaves the list concerned empty.
std::string generateCatalogJson(int items, int locations, std::uint64_t seed) {
    Random random(seed);
    std::string out;
    // An estimate that avoids repeated growth, not a limit: 20000 items at 15 locations reserve
    // 20000 * 495 + 4096 bytes. The casts make the multiplication run in size_t rather than int.
    out.reserve(static_cast<std::size_t>(items) * (240 + 17 * static_cast<std::size_t>(locations)) + 4096);
    Writer w(out);
    w.raw("{\"version\":");
    // Derived from the seed without a draw and kept within 1 to 1000: seed 1 gives version 2, seed
    // 1000 gives 1.
    w.integer(static_cast<long long>(1 + seed % 1000));
    w.raw(",\"generated\":\"2026-12-17T04:00:00.000Z\",\"locations\":[");
    for (int i = 0; i < locations; ++i) {
        // The comma belongs to the element that follows it, so the first one goes without and no
        // trailing comma can arise.
        w.raw(i ? ",{\"code\":" : "{\"code\":");
        w.text(locationCode(i));
        w.raw(",\"name\":");
        w.text(locationName(i));
        w.raw("}");
    }
    w.raw("],\"groups\":[");
    for (std::size_t i = 0; i < kGroups.size(); ++i) {
        w.raw(i ? ",{\"code\":" : "{\"code\":");
        w.text(kGroups[i].code);
        w.raw(",\"name\":");
        w.text(kGroups[i].name);
        w.raw("}");
    }
    w.raw("],\"classes\":[");
    for (std::size_t i = 0; i < kClasses.size(); ++i) {
        w.raw(i ? ",{\"code\":" : "{\"code\":");
        w.text(kClasses[i].code);
        w.raw(",\"name\":");
        w.text(kClasses[i].name);
        w.raw(",\"type\":");
        w.text(kClasses[i].type);
        w.raw("}");
    }
    w.raw("],\"items\":[");
    for (int i = 0; i < items; ++i) {
        const Family& family = kFamilies[random.below(kFamilies.size())];
        std::size_t sizeCount = 0;
        // Counts the filled entries before the first empty one; anything after a gap would be
        // ignored.
        while (sizeCount < family.sizes.size() && !family.sizes[sizeCount].empty()) {
            ++sizeCount;
        }
        std::size_t colourCount = 0;
        while (colourCount < family.colours.size() && !family.colours[colourCount].empty()) {
            ++colourCount;
        }
        // For a family without sizes below(0) returns 0 without a draw, and index 0 then leaves
        // the base price unchanged.
        const std::size_t sizeIndex = random.below(sizeCount);
        const bool accessory = family.appleClass.empty();
        std::string name;
        // The test for an accessory comes first, so other items skip the draw.
        if (accessory && random.chance(80)) {
            const auto& brand = random.pick(kBrands);
            name += brand.first;
            name += ' ';
        }
        name += family.name;
        if (accessory && random.chance(40)) {
            name += " Gen ";
            // Yields "Gen 2" to "Gen 5".
            name += std::to_string(2 + random.below(4));
        }
        if (sizeCount > 0) {
            name += ' ';
            name += family.sizes[sizeIndex];
        }
        if (colourCount > 0) {
            // In the present table just the silicone case, whose name starts with C in group 150,
            // gets the dash; the others get a space.
            name += family.name.front() == 'C' && family.group == "150" ? " – " : " ";
            name += family.colours[random.below(colourCount)];
        }
        if (accessory) {
            // Model numbers make nearly every accessory name unique, as in a real assortment.
            name += " (";
            name += kBrands[random.below(kBrands.size())].second;
            // Gives numbers from 100 to 9999.
            name += std::to_string(100 + random.below(9900));
            name += ')';
        } else if (random.chance(40)) {
            name += random.chance(50) ? " (2023)" : " (2024)";
        }

        // The third size of a family at 13990 costs 13990 * 1.5 = 20985 before rounding.
        double price = family.basePrice * (1.0 + 0.25 * static_cast<double>(sizeIndex));
        if (family.cents) {
            // Half of these prices end just below the whole amount, 549 becoming 548.99, and the
            // rest stay or gain 0.5.
            price = random.chance(50) ? roundToCents(price - 0.01)
                                      : price + 0.5 * static_cast<double>(random.below(2));
        } else {
            // Moves the price to an ending of 490 or 990: 20985 falls to 20500 and becomes 20990,
            // while 13990 stays as it is.
            price = static_cast<double>(static_cast<long long>(price / 500.0) * 500 + 490);
        }
        // Comes after the rounding, which would turn 0 into 490, and before the costs, which are
        // fractions of the price and so become 0 too.
        if (random.chance(2)) {
            price = 0; // not for sale on its own
        }

        w.raw(i ? ",{\"code\":" : "{\"code\":");
        // The loop index serves as the running number, so codes do not repeat within a document.
        w.text(itemCode(static_cast<std::uint64_t>(i), !family.appleClass.empty(), random));
        w.raw(",\"name\":");
        w.text(name);
        w.raw(",\"group\":");
        w.text(family.group);
        w.raw(",\"price\":");
        w.number(price);
        // One draw splits three ways: 0 to 89 writes both costs, 90 to 94 writes both as null, and
        // 95 to 99 leaves the members out.
        const std::uint64_t costKind = random.below(100);
        if (costKind < 90) {
            w.raw(",\"cost\":");
            // The factor runs from 0.6 to 0.8475. The last cost has its own draw, so the two
            // usually differ.
            w.number(roundToCents(price * (0.6 + 0.25 * static_cast<double>(random.below(100)) / 100.0)));
            w.raw(",\"lastCost\":");
            w.number(roundToCents(price * (0.6 + 0.25 * static_cast<double>(random.below(100)) / 100.0)));
        } else if (costKind < 95) {
            w.raw(",\"cost\":null,\"lastCost\":null");
        }
        w.raw(",\"supplier\":");
        // The conditional evaluates one side, so Apple items take no draw for the supplier.
        w.text(family.appleClass.empty() ? random.pick(kSuppliers) : std::string_view("APPLE-NORDIC"));
        w.raw(",\"type\":");
        w.text(random.pick(kTypes));

        // 1-3 classes: the family's own, then now and then an end-of-life, demo or campaign mark.
        std::vector<std::string_view> classes;
        if (!family.appleClass.empty()) {
            classes.push_back(family.appleClass);
        }
        if (!family.extraClass.empty()) {
            classes.push_back(family.extraClass);
        }
        // Reached by families with neither class, so an item has at least one class.
        if (classes.empty()) {
            classes.push_back("NYH");
        }
        static constexpr std::array<std::string_view, 6> kMarks = {
            {"SLUTL", "OM", "DEMO", "KAMP", "NYH", "COPY"}};
        // Each further mark needs another 20 percent hit and the first miss ends the loop. A
        // family that brings two classes has room for one mark.
        while (classes.size() < 3 && random.chance(20)) {
            classes.insert(classes.begin() + static_cast<std::ptrdiff_t>(random.below(classes.size() + 1)),
                           random.pick(kMarks));
        }
        w.raw(",\"classes\":[");
        for (std::size_t c = 0; c < classes.size(); ++c) {
            if (c) {
                w.raw(",");
            }
            w.text(classes[c]);
        }
        w.raw("],\"stock\":{");
        bool first = true;
        for (int l = 0; l < locations; ++l) {
            // Skipped locations get no stock line at all, which differs from a line of zeros. With
            // bad luck, or no locations, the stock object stays empty.
            if (!random.chance(85)) {
                continue;
            }
            // The loop index cannot decide about the comma here, since location 0 may itself have
            // been skipped.
            if (!first) {
                w.raw(",");
            }
            first = false;
            w.text(locationCode(l));
            const long long stock = random.chance(30) ? 0 : static_cast<long long>(random.below(40));
            // Runs up to stock + 3, so an order may exceed the stock: with none in stock it can
            // still be 3.
            const long long order =
                random.chance(70)
                    ? 0
                    : static_cast<long long>(random.below(static_cast<std::uint64_t>(stock) + 4));
            const long long coming = random.chance(75) ? 0 : static_cast<long long>(random.below(25));
            // The three numbers have no names in the document, so their order of stock, order,
            // coming is part of the format.
            w.raw(":[");
            w.integer(stock);
            w.raw(",");
            w.integer(order);
            w.raw(",");
            w.integer(coming);
            w.raw("]");
        }
        w.raw("}}");
    }
    w.raw("]}");
    return out;
}

} // namespace tivora::gen
