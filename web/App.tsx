import { AssistantPanel } from "./assistant/AssistantPanel";
import type { Page } from "./app/page";
import { PageProvider } from "./app/PageContext";
import { useAutoCaptureListener, useEventSubscriptions } from "./app/useEventSubscriptions";
import { useAutomaticCheck } from "./assistant/automaticCheck";
import { useThemeEffect } from "./app/themeEffect";
import { ViewBoundary } from "./app/ViewBoundary";
import { useInitialLoad } from "./session/initialLoad";
import { MainShell } from "./main-window/MainShell";

export function App({ page }: { page: Page }) {
  useInitialLoad(page);
  useEventSubscriptions(page);
  useAutoCaptureListener(page);
  useAutomaticCheck(page);
  useThemeEffect(page);
  return (
    <PageProvider page={page}>
      <ViewBoundary>{page.isAssistantWindow ? <AssistantPanel /> : <MainShell />}</ViewBoundary>
    </PageProvider>
  );
}
