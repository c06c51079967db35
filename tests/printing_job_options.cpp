/*
 * The option list that cardPageOptions builds from the dialog's choices, copies, collation and
 * sides is compared with a list written out by hand. trueSize supplies the block of forced
 * options, and the cases append to it whatever should follow. Names and values are compared
 * position by position, so a change of order fails just as a missing option does.
 */
#include "spooler.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using printing::spooler::JobOption;

// Takes the choices expected to survive and returns them with the 17 forced options behind them.
// The list is passed by value, so the additions go to a copy.
std::vector<JobOption> trueSize(std::vector<JobOption> options)
{
    // A neutral value for everything that would place, scale, mirror, turn, repeat
    // or leave out the page, so that no default of the queue applies.
    for (JobOption forced : std::vector<JobOption>{{"media", "A4"},
                                                   {"orientation-requested", "3"},
                                                   {"landscape", "false"},
                                                   {"number-up", "1"},
                                                   {"number-up-layout", "lrtb"},
                                                   {"page-border", "none"},
                                                   {"fit-to-page", "false"},
                                                   {"fitplot", "false"},
                                                   {"print-scaling", "none"},
                                                   {"position", "center"},
                                                   {"mirror", "false"},
                                                   {"page-set", "all"},
                                                   {"page-ranges", "1"},
                                                   {"booklet", "off"},
                                                   {"page-label", ""},
                                                   {"crop-to-fit", "false"},
                                                   {"outputorder", "normal"}})
        options.push_back(forced);
    return options;
}

// What the print dialog chose reaches the job, except what would place, scale,
// turn or leave out the page; one A4 page a sheet at true size always follows,
// then the copies, collation and sides chosen.
TEST(JobOptions, TheDialogsChoicesWithoutWhatWouldMoveThePage)
{
    struct Case {
        const char* what;
        // Names and values alternate in one flat list, so an even index holds a name and the next
        // one its value.
        QStringList chosen;
        int copies;
        bool collate;
        // Left empty, it stands for no choice of sides, and the expected list then has no sides
        // entry.
        QByteArray sides;
        std::vector<JobOption> expected;
    };
    const Case cases[] = {
        {"nothing chosen",
         {},
         1,
         false,
         "one-sided",
         [] {
             // A single copy adds neither copies nor Collate, so 18 options are expected: the 17
             // forced ones and sides.
             auto o = trueSize({});
             o.push_back({"sides", "one-sided"});
             return o;
         }()},
        {"pages per sheet and their kin",
         {"number-up", "2",    "number-up-layout", "lrtb", "page-border", "single", "fit-to-page",     "true",
          "fitplot",   "true", "print-scaling",    "fit",  "scaling",     "50",     "natural-scaling", "80",
          "ppi",       "300",  "position",         "top",  "mirror",      "true"},
         1,
         false,
         {},
         trueSize({})},
        {"pages, paper and orientation",
         {"page-ranges", "2", "page-set", "even", "landscape", "", "media", "Letter", "PageSize", "Letter",
          "pageregion", "Letter", "orientation-requested", "4"},
         1,
         false,
         {},
         trueSize({})},
        {"what the user may choose",
         {"ColorModel", "Gray", "job-hold-until", "indefinite", "job-sheets", "standard,none", "job-priority", "80",
          "InputSlot", "Tray2"},
         3,
         true,
         "two-sided-long-edge",
         [] {
             // The surviving choices keep the order they were chosen in and come before the forced
             // block: 5 + 17, then the three below, make 25.
             auto o = trueSize({{"ColorModel", "Gray"},
                                {"job-hold-until", "indefinite"},
                                {"job-sheets", "standard,none"},
                                {"job-priority", "80"},
                                {"InputSlot", "Tray2"}});
             o.push_back({"copies", "3"});
             o.push_back({"Collate", "True"});
             o.push_back({"sides", "two-sided-long-edge"});
             return o;
         }()},
        {"copies without collation, a name left without its value",
         {"ColorModel"},
         2,
         false,
         {},
         [] {
             // ColorModel has no partner in the list and must be dropped rather than sent with an
             // empty value. With collation off only copies is added, not a Collate of False.
             auto o = trueSize({});
             o.push_back({"copies", "2"});
             return o;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto options = printing::spooler::cardPageOptions(c.chosen, c.copies, c.collate, c.sides);
        // The loop below indexes both lists by the size of the first, so unequal sizes must stop
        // the test here; the remaining cases are then not run.
        ASSERT_EQ(options.size(), c.expected.size());
        for (size_t i = 0; i < options.size(); ++i) {
            EXPECT_EQ(options[i].name, c.expected[i].name) << i;
            EXPECT_EQ(options[i].value, c.expected[i].value) << i;
        }
    }
}

}  // namespace
