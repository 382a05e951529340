// Templates in the registry stand-in: long lists over numbered values,
// replacing, missing names.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "viewer/excel/templates.h"

namespace repscope::excel {
namespace {

using vestra::registry::Hive;
using vestra::registry::Locations;
using vestra::registry::Registry;

TEST(Templates, PackingKeepsValuesWithin500) {
  std::vector<std::string> items;
  for (int i = 0; i < 300; ++i)
    items.push_back(std::to_string(1000 + i));
  const std::vector<std::string> values = pack_list(items);
  ASSERT_GT(values.size(), 1u);
  for (const std::string& v : values)
    EXPECT_LE(v.size(), kListValueMax);
  EXPECT_EQ(values[0].size(), 499u);  // 100 items of 4 digits and 99 separators
  EXPECT_EQ(unpack_list(values), items);
  EXPECT_EQ(unpack_list({";a;;b;", "c"}), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Templates, RoundTripAndReplace) {
  vestra::test::TempDir dir;
  Registry registry(Locations::single(dir.path()));
  const std::string root = template_root("Stock <list>");
  EXPECT_EQ(root, "Software\\VESTRA\\XMLEXCELTEMPLATE\\Stock <list>");

  TemplateLists lists;
  lists.sections = {"page_header", "detail/line"};
  lists.columns = {"detail/line/item", "detail/line/amount"};
  for (int i = 0; i < 200; ++i)
    lists.positions.push_back(std::to_string(i * 7));
  lists.report_header = {"0", "2"};
  ASSERT_EQ(save_template(registry, root, "monthly", lists), "");
  // The positions took several numbered values.
  std::string second;
  EXPECT_TRUE(
      registry.get_string(Hive::CurrentUser, root + "\\monthly\\Positions", "1", second).ok());
  TemplateLists back;
  ASSERT_EQ(load_template(registry, root, "monthly", back), "");
  EXPECT_EQ(back, lists);

  // Saving again under the name replaces all four lists, short values too.
  TemplateLists smaller;
  smaller.positions = {"5"};
  ASSERT_EQ(save_template(registry, root, "MONTHLY", smaller), "");
  ASSERT_EQ(load_template(registry, root, "monthly", back), "");
  EXPECT_EQ(back, smaller);

  std::vector<std::string> names;
  ASSERT_EQ(template_names(registry, root, names), "");
  EXPECT_EQ(names, std::vector<std::string>{"MONTHLY"});  // as last saved
  EXPECT_TRUE(template_exists(registry, root, "Monthly"));
  EXPECT_EQ(load_template(registry, root, "other", back), "Can't find template name.");
  EXPECT_EQ(save_template(registry, root, "", lists), "Can't find template name.");
  // An item with the separator in it would come back as two: refused.
  TemplateLists bad;
  bad.sections = {"a;b"};
  EXPECT_EQ(save_template(registry, root, "bad", bad), "Can't set registry value.");
}

}  // namespace
}  // namespace repscope::excel
