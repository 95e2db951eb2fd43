// The whole view of the assistant window: the captured selection, its results, and the status line.
import { usePage, useWindowState } from "../app/PageContext";
import { ViewBoundary } from "../app/ViewBoundary";
import { ignorePhrase } from "./actions";
import { dismissCapture } from "./capture";
import { selectedText } from "./records";
import { ResultsPanel } from "./ResultsPanel";

export function AssistantPanel() {
  const page = usePage();
  const capture = useWindowState((state) => state.currentCapture);
  const shortcut = useWindowState((state) => state.settings.shortcut);
  const status = useWindowState((state) => (state.busy ? "Considering your wording…" : state.statusText));
  return (
    <main className="floating">
      <div className="row">
        <span className="brand">
          q<span>x</span>
        </span>
        <strong>Find the right word</strong>
        <button type="button" className="quiet" onClick={() => dismissCapture(page)}>
          Dismiss
        </button>
      </div>
      {/* Below the header, so Dismiss stays; the next capture tries again. */}
      <ViewBoundary resetWith={capture}>
        {capture ? (
          <>
            <p className="eyebrow">{capture.app} · selected text</p>
            <blockquote>{selectedText(capture)}</blockquote>
            <ResultsPanel previewInContext />
            <button type="button" className="quiet" onClick={() => ignorePhrase(page)}>
              Ignore this phrase
            </button>
          </>
        ) : (
          <p>Select a phrase in a supported app, then press {shortcut}.</p>
        )}
      </ViewBoundary>
      <p className="status" role="status">
        {status}
      </p>
    </main>
  );
}
