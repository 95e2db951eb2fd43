import type { MouseEvent, ReactNode } from "react";
import { usePage, useWindowState } from "../app/PageContext";
import { ViewBoundary } from "../app/ViewBoundary";
import { SettingsPage } from "../settings/SettingsPage";
import { AiTool } from "../tools/AiTool";
import { Discover } from "../vocabulary/Discover";
import { Learn } from "../vocabulary/Learn";
import { Library } from "../vocabulary/Library";
import { useSectionLoad } from "../vocabulary/sectionLoad";
import { WordDetailDialog } from "../vocabulary/WordDetailDialog";
import { useRestoreFocus } from "../vocabulary/restoreFocus";
import { Header } from "./Header";
import { sectionHeading, type SectionName } from "./sections";
import { Sidebar } from "./Sidebar";
import { StatusLine } from "./StatusLine";

const bodies: Partial<Record<SectionName, () => ReactNode>> = {
  Discover: () => <Discover />,
  Library: () => <Library />,
  Learn: () => <Learn />,
  "Mood & Intensity": () => <AiTool key="mood" tool="mood" />,
  "Word Comparison": () => <AiTool key="compare" tool="compare" />,
  "Writing Studio": () => <AiTool key="refine" tool="refine" />,
  Settings: () => <SettingsPage />,
};

function Notice() {
  const page = usePage();
  const signedIn = useWindowState((state) => state.signedInUser !== null);
  if (!page.native.isDesktop) {
    return (
      <div className="notice">
        Interface preview. Account credentials and system text access require the installed desktop app.
      </div>
    );
  }
  if (!signedIn)
    return (
      <div className="notice">Connect your existing Quillory account to search, sync your library and use AI.</div>
    );
  return null;
}

function skipToContent(event: MouseEvent<HTMLAnchorElement>) {
  event.preventDefault();
  document.getElementById("main-content")?.focus();
}

/** The main window: sidebar, header and the current section, with the word dialog over them. */
export function MainShell() {
  const page = usePage();
  const section = useWindowState((state) => state.section);
  const wordOpen = useWindowState((state) => state.openWord !== null);
  useSectionLoad(page);
  useRestoreFocus(page);
  const { heading, intro } = sectionHeading(section);
  return (
    <div className="shell">
      <a className="skip-link" href="#main-content" onClick={skipToContent}>
        Skip to content
      </a>
      <Sidebar />
      <div className="workspace">
        <Header />
        <main id="main-content" tabIndex={-1}>
          <p className="eyebrow">QUILLORY DESKTOP</p>
          <h1>{heading}</h1>
          <p className="intro">{intro}</p>
          <Notice />
          {/* Another section starts afresh. */}
          <ViewBoundary key={section}>{bodies[section]?.()}</ViewBoundary>
          <StatusLine />
        </main>
      </div>
      {wordOpen && <WordDetailDialog />}
    </div>
  );
}
