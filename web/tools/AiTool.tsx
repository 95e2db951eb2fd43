// The shared layout of Mood & Intensity, Word Comparison and Writing Studio: the input panel
// beside the results.
import { usePage, useWindowState } from "../app/PageContext";
import { ResultsPanel } from "../assistant/ResultsPanel";
import { runAction } from "../session/runAction";
import { updateSetting } from "../settings/apply";
import { editContext, editToolText, runTool, selectContext, type Tool } from "./runTool";

const TOOL_FIELDS = {
  mood: { field: "moodText", label: "Mood or feeling", limit: 120 },
  compare: { field: "compareText", label: "Two to five words, separated by commas", limit: 600 },
} as const;

const PASSAGE_LIMIT = 400;

function ToolText({ tool }: { tool: "mood" | "compare" }) {
  const page = usePage();
  const { field, label, limit } = TOOL_FIELDS[tool];
  const text = useWindowState((state) => state[field]);
  return (
    <label>
      {label}
      <input
        type="text"
        maxLength={limit}
        value={text}
        onChange={(event) => editToolText(page, field, event.target.value)}
      />
    </label>
  );
}

function ContextField({ tool }: { tool: Tool }) {
  const page = usePage();
  const text = useWindowState((state) => state.contextText);
  const studio = tool === "refine";
  return (
    <label>
      {studio ? "Short context · select a word or phrase" : "Optional context"}
      <textarea
        aria-label="Writing context"
        placeholder={
          studio ? "Paste a short passage, then highlight the phrase to improve." : "Give the words a little context."
        }
        maxLength={studio ? PASSAGE_LIMIT : 900}
        value={text}
        onChange={(event) => editContext(page, event.target.value)}
        onSelect={(event) => selectContext(page, event.currentTarget.selectionStart, event.currentTarget.selectionEnd)}
      />
    </label>
  );
}

/** Writing Studio's line under the passage: what is selected, and how much of the passage is used. */
function SelectionLine() {
  const text = useWindowState((state) => state.contextText);
  const { start, end } = useWindowState((state) => state.contextSelection);
  const selected = text.slice(start, end);
  return (
    <p className="muted">
      {selected ? `Selected: “${selected}”` : "Nothing selected yet."} · {text.length}/{PASSAGE_LIMIT}
    </p>
  );
}

function IntensityChoice() {
  const page = usePage();
  const intensity = useWindowState((state) => state.settings.intensity);
  return (
    <label>
      Intensity
      <select
        value={intensity ?? ""}
        onChange={(event) =>
          void updateSetting(page, "intensity", event.target.value === "" ? null : Number(event.target.value))
        }
      >
        <option value="">Any intensity</option>
        {[1, 2, 3, 4, 5].map((level) => (
          <option key={level} value={level}>
            {level}
          </option>
        ))}
      </select>
    </label>
  );
}

export function AiTool({ tool }: { tool: Tool }) {
  const page = usePage();
  const busy = useWindowState((state) => state.busy);
  const signedIn = useWindowState((state) => state.signedInUser !== null);
  const hasResult = useWindowState((state) => state.aiResult !== null);
  return (
    <div className="ai-layout">
      <section className="input-panel">
        <div className="row">
          <span className="pill">✦ AI · GPT-6 Luna</span>
          <span className="muted">Uses your existing limits</span>
        </div>
        {tool !== "refine" && <ToolText tool={tool} />}
        <ContextField tool={tool} />
        {tool === "refine" && <SelectionLine />}
        <IntensityChoice />
        <button
          type="button"
          className="primary"
          disabled={!signedIn || busy}
          onClick={() => void runAction(page, () => runTool(page, tool))}
        >
          {busy ? "Finding the right words…" : "Find alternatives"}
        </button>
        <p className="muted">
          Generative AI is provided by OpenAI. Selecting Find alternatives sends this context and your preferences to
          Quillory and OpenAI. Avoid sensitive or confidential text. You can stop AI requests with Pause.
        </p>
      </section>
      <div>
        {!hasResult && (
          <div className="empty">
            <span className="spark">✦</span>
            <h2>Precision over embellishment.</h2>
            <p>Supported alternatives will appear here. Sometimes your original wording is the best choice.</p>
          </div>
        )}
        <ResultsPanel previewInContext={tool === "refine"} />
      </div>
    </div>
  );
}
