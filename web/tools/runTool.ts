// The AI tools' one request: typed text, so only the pause setting and the tools' own limits apply.
import type { Page } from "../app/page";
import { buildInstruction } from "../assistant/instruction";
import { sentNow } from "../assistant/records";
import type { AiRequest } from "../service/records";
import { ai } from "../service/routes";
// The compared words split as a typed list does: at commas, trimmed, empty pieces dropped.
import { parseList } from "../settings/inputs";

export type Tool = "mood" | "compare" | "refine";

function requestBody(page: Page, tool: Tool): AiRequest {
  const { settings, moodText, compareText, contextText, contextSelection } = page.state.get();
  const instruction = buildInstruction(settings);
  if (tool === "mood")
    return { tool, mood: moodText, intensity: settings.intensity, context: contextText, instruction };
  if (tool === "compare") return { tool, words: parseList(compareText), context: contextText, instruction };
  return { tool, passage: contextText, start: contextSelection.start, end: contextSelection.end, instruction };
}

/**
 * "Find alternatives". A refused request has still ended the previous one and cleared its result;
 * an accepted one is recorded as sent before it goes out.
 */
export async function runTool(page: Page, tool: Tool): Promise<void> {
  const { state } = page;
  if (state.get().settings.paused) throw new Error("AI assistance is paused. Resume it in Settings.");
  page.actionController?.abort();
  const controller = new AbortController();
  page.actionController = controller;
  state.set({ aiResult: null, previewSuggestion: null });
  try {
    const body = requestBody(page, tool);
    if (body.tool === "compare" && (body.words.length < 2 || body.words.length > 5)) {
      throw new Error("Enter two to five words, separated by commas.");
    }
    // A selection left from an earlier text counts as none.
    if (body.tool === "refine" && (body.end <= body.start || body.end > body.passage.length))
      throw new Error("Select a word or phrase in the context field.");
    state.set({ lastSent: sentNow(tool, JSON.stringify(body, null, 2)) });
    const result = await ai(page.client, body, controller.signal);
    if (!controller.signal.aborted) state.set({ aiResult: result });
  } finally {
    if (page.actionController === controller) page.actionController = null;
  }
}

/** Typing in a tool's own field ends its request and its result. */
export function editToolText(page: Page, field: "moodText" | "compareText", text: string): void {
  page.actionController?.abort();
  page.state.set({ [field]: text, aiResult: null, previewSuggestion: null });
}

/** Typing in the context field also ends a suggestion and forgets the window's capture. */
export function editContext(page: Page, text: string): void {
  page.actionController?.abort();
  page.runner.cancel();
  page.state.set({ contextText: text, currentCapture: null, aiResult: null, previewSuggestion: null });
}

/** A moved selection ends the request; the selection is stored in any case. */
export function selectContext(page: Page, start: number, end: number): void {
  const current = page.state.get().contextSelection;
  if (start !== current.start || end !== current.end) {
    page.actionController?.abort();
    page.state.set({ aiResult: null, previewSuggestion: null });
  }
  page.state.set({ contextSelection: { start, end } });
}
