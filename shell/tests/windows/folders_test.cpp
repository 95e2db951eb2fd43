#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quillory::platform {
namespace {

TEST(Folders, TheConfigurationFolderIsTheRoamingApplicationDataOfTheIdentifier) {
  const wchar_t* roaming = _wgetenv(L"APPDATA");  // the system sets it to the same known folder
  ASSERT_NE(roaming, nullptr);
  auto folder = app_config_folder("app.quillory.test");
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_EQ(folder.value(), std::filesystem::path(roaming) / L"app.quillory.test");
}

}  // namespace
}  // namespace quillory::platform
