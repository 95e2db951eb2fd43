// The list of a result's suggestions with Preview, Copy, Apply, feedback, the replacement preview
// and undo. It reads and writes the window's state, so both windows show it the same way.
import { useState } from "react";
import { usePage, useWindowState } from "../app/PageContext";
import {
  applySuggestion,
  canApplySuggestion,
  copySuggestion,
  hasFeedbackId,
  replacementText,
  sendFeedback,
  undoReplacement,
} from "./actions";
import { FEEDBACK_REASONS, type FeedbackReason, type Suggestion } from "../service/records";

export interface ResultsPanelProps {
  /**
   * The preview shows `contextText` with the replacement marked in place of `contextSelection`
   * (the assistant window, Writing Studio); otherwise it shows the suggestion's example.
   */
  previewInContext: boolean;
}

const NO_ALTERNATIVE = "No supported alternative met the quality checks. Try a more specific selection or context.";
const NO_SENTENCE = "No sentence preview is supported for this sense.";

export function ResultsPanel({ previewInContext }: ResultsPanelProps) {
  const result = useWindowState((state) => state.aiResult);
  const count = useWindowState((state) => state.settings.count);
  const preview = useWindowState((state) => state.previewSuggestion);
  const undoAvailable = useWindowState((state) => state.undoAvailable);
  const page = usePage();
  const feedbackId = result && hasFeedbackId(result) ? result.id : null;

  return (
    <section className="results" aria-live="polite">
      {result?.summary ? <p>{result.summary}</p> : null}
      {result && result.suggestions.length === 0 ? (
        <div className="empty">
          <h3>Your wording may already fit.</h3>
          <p>{result.message || NO_ALTERNATIVE}</p>
        </div>
      ) : null}
      {result?.suggestions.slice(0, count).map((suggestion, index) => (
        <SuggestionItem
          key={`${suggestion.senseId}-${index}`}
          suggestion={suggestion}
          index={index}
          feedbackId={feedbackId}
        />
      ))}
      {preview ? <ReplacementPreview suggestion={preview} inContext={previewInContext} /> : null}
      {undoAvailable ? (
        <button type="button" onClick={() => void undoReplacement(page)}>
          Undo last replacement
        </button>
      ) : null}
    </section>
  );
}

function SuggestionItem({
  suggestion,
  index,
  feedbackId,
}: {
  suggestion: Suggestion;
  index: number;
  feedbackId: string | number | null;
}) {
  const page = usePage();
  const preferred = useWindowState((state) => state.settings.preferredAction);
  const captureAllowsApply = useWindowState((state) => state.currentCapture?.canApply === true);
  const applyDisabled = useWindowState((state) => state.busy || state.undoAvailable);
  const [reason, setReason] = useState("");
  const highlight = (action: string) => (preferred === action ? "primary" : undefined);

  return (
    <article className="suggestion">
      <div className="row">
        <h3>{suggestion.form || suggestion.word}</h3>
        {suggestion.register ? <span className="pill">{suggestion.register}</span> : null}
      </div>
      <p>{suggestion.definition}</p>
      <p className="effect">{suggestion.effect}</p>
      {suggestion.example ? <blockquote>{suggestion.example}</blockquote> : null}
      {suggestion.limitation ? (
        <p>
          <small>{suggestion.limitation}</small>
        </p>
      ) : null}
      <div className="actions">
        <button
          type="button"
          className={highlight("preview")}
          onClick={() => page.state.set({ previewSuggestion: suggestion })}
        >
          Preview
        </button>
        <button type="button" className={highlight("copy")} onClick={() => void copySuggestion(page, suggestion)}>
          Copy
        </button>
        {captureAllowsApply && canApplySuggestion(suggestion) ? (
          <button type="button" disabled={applyDisabled} onClick={() => void applySuggestion(page, suggestion)}>
            Apply
          </button>
        ) : null}
        {feedbackId !== null ? (
          <select
            aria-label="Suggestion feedback"
            value={reason}
            onChange={(event) => {
              const chosen = event.target.value as FeedbackReason;
              setReason(chosen);
              void sendFeedback(page, feedbackId, index, chosen);
            }}
          >
            <option value="" disabled>
              Feedback
            </option>
            {FEEDBACK_REASONS.map((text) => (
              <option key={text} value={text}>
                {text}
              </option>
            ))}
          </select>
        ) : null}
      </div>
    </article>
  );
}

function ReplacementPreview({ suggestion, inContext }: { suggestion: Suggestion; inContext: boolean }) {
  const page = usePage();
  const text = useWindowState((state) => state.contextText);
  const selection = useWindowState((state) => state.contextSelection);
  return (
    <div className="preview">
      <div className="row">
        <strong>Replacement preview</strong>
        <button type="button" onClick={() => page.state.set({ previewSuggestion: null })}>
          Close
        </button>
      </div>
      {inContext ? (
        <p>
          {text.slice(0, selection.start)}
          <mark>{replacementText(suggestion)}</mark>
          {text.slice(selection.end)}
        </p>
      ) : (
        <p>{suggestion.example || NO_SENTENCE}</p>
      )}
    </div>
  );
}
