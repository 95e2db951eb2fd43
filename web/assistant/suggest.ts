// The assistant window's handling of one capture, from showing it to showing the result.
import type { Page } from "../app/page";
import { ServiceError } from "../service/errors";
import { ai } from "../service/routes";
import { failureText } from "../session/failure";
import { buildInstruction } from "./instruction";
import { notifySuggestionReady } from "./notify";
import { sentNow, type Capture, type CaptureKind } from "./records";

const WITHHELD = "Automatic suggestions are withheld: this server does not report calibrated confidence.";
const REVIEW = "Review a suggestion before applying it.";
const NOTHING_FOUND = "No supported improvement was found.";

export async function suggestForCapture(page: Page, capture: Capture, kind: CaptureKind): Promise<void> {
  const { state, native } = page;
  // The runner sets `manual` from the start of a manual request until it ends or is cancelled; a
  // manual call refused by the privacy rules never sets it, but ends before another event arrives.
  if (kind === "automatic" && page.runner.manual) return;
  const number = ++page.suggestSequence;
  const current = () => number === page.suggestSequence;

  state.set({
    currentCapture: capture,
    contextText: capture.passage,
    contextSelection: { start: capture.start, end: capture.end },
    previewSuggestion: null,
    undoAvailable: false,
    aiResult: null,
    busy: true,
  });
  const settings = state.get().settings;
  try {
    if (kind === "automatic" && settings.minimumConfidence > 0) {
      state.set({ statusText: WITHHELD });
      return;
    }
    state.set({ lastSent: sentNow("refine", capture.passage) });
    let result;
    // A refused token resets the window, which supersedes this call; the service's words still say why.
    let refusal = null as ServiceError | null;
    try {
      result = await page.runner.run(kind, capture, settings, (signal) =>
        ai(
          page.client,
          {
            tool: "refine",
            passage: capture.passage,
            start: capture.start,
            end: capture.end,
            instruction: buildInstruction(settings),
          },
          signal,
        ).catch((failure: unknown) => {
          if (failure instanceof ServiceError && failure.status === 401) refusal = failure;
          throw failure;
        }),
      );
    } catch (failure) {
      if (!current()) return;
      state.set({ statusText: failureText(failure) });
      if (kind === "automatic" && native.isDesktop) {
        await native.invoke("clear_capture", { token: capture.token ?? null }).catch(() => {});
      }
      return;
    }
    if (!current() && refusal) state.set({ statusText: refusal.message });
    if (!current() || result === null) return;
    const found = result.suggestions.length > 0;
    state.set({ aiResult: result, statusText: found ? REVIEW : NOTHING_FOUND });
    if (found && settings.notifications && native.isDesktop && !document.hasFocus()) {
      void notifySuggestionReady(native).catch(() => {});
    }
  } finally {
    if (current()) state.set({ busy: false });
  }
}
