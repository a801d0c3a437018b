// The public classes with state hold their API and one pointer to a private
// implementation, so a member added to the implementation leaves the size and layout
// a host compiled against unchanged.
#include "KsCommandStore.h"
#include "KsHeader.h"
#include "KsMargins.h"

#include "base/Classes.h"

#include <gtest/gtest.h>

#include <cstddef>

using namespace KsPlatform;

namespace {

struct LayoutCase {
    const char* name;
    size_t size;
    size_t base;  // the size of the public base class, 0 for none
};

TEST(PublicLayout, ClassesWithStateAddOnePointerToTheirBase)
{
    const LayoutCase cases[] = {
        {"TKsCommandStore", sizeof(TKsCommandStore), 0},
        {"TKsHeaderFooter", sizeof(TKsHeaderFooter), sizeof(TPersistent)},
        {"TKsMargin", sizeof(TKsMargin), sizeof(TPersistent)},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(c.size, c.base + sizeof(void*)) << c.name;
}

}  // namespace
