import { AssistantPanel } from "./assistant/AssistantPanel";
import type { Page } from "./app/page";
import { PageProvider } from "./app/PageContext";
import { useEventSubscriptions } from "./app/useEventSubscriptions";
import { useInitialLoad } from "./session/initialLoad";
import { MainShell } from "./shell/MainShell";

export function App({ page }: { page: Page }) {
  useInitialLoad(page);
  useEventSubscriptions(page);
  return <PageProvider page={page}>{page.isAssistantWindow ? <AssistantPanel /> : <MainShell />}</PageProvider>;
}
