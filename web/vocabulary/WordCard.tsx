import { usePage } from "../app/PageContext";
import type { WordEntry } from "../service/records";
import { openWord } from "./restoreFocus";

export function WordCard({ entry }: { entry: WordEntry }) {
  const page = usePage();
  return (
    <button type="button" className="word-card" onClick={() => openWord(page, entry)}>
      <span className="word-type">{entry.pos.length ? entry.pos.join(" · ") : "Vocabulary"}</span>
      <h3>{entry.word}</h3>
      <p>{entry.definitions[0] ?? ""}</p>
      <span className="tags">{[...entry.mood, ...entry.genre].slice(0, 3).join(" · ")}</span>
    </button>
  );
}

export function WordGrid({ entries }: { entries: readonly WordEntry[] }) {
  return (
    <div className="word-grid">
      {entries.map((entry) => (
        <WordCard key={entry.id} entry={entry} />
      ))}
    </div>
  );
}
