import { useEffect, useRef, type KeyboardEvent } from "react";
import { usePage, useWindowState } from "../app/PageContext";
import { ViewBoundary } from "../app/ViewBoundary";
import type { Page } from "../app/page";
import type { WordEntry } from "../service/records";
import { mutate, practice } from "../service/routes";
import { wordPageUrl } from "../service/serviceOrigin";
import { runAction } from "../session/runAction";
import { trapTab } from "./focusTrap";

/** `saveWord`: into the library as a word being learned; the library is not loaded again. */
async function saveWord(page: Page, entry: WordEntry): Promise<void> {
  await mutate(page.client, { action: "word", wordId: entry.id, status: "Learning" });
  page.state.set({ statusText: "Saved to your library." });
}

function Line({ label, values }: { label: string; values: readonly string[] }) {
  return (
    <p>
      <strong>{label}</strong>: {values.length ? values.join(" · ") : "Not recorded"}
    </p>
  );
}

/** Shown only once a library with collections has been loaded; the list keeps showing the choice. */
function AddToCollection({ entry }: { entry: WordEntry }) {
  const page = usePage();
  const collections = useWindowState((state) => state.personalLibrary?.collections);
  if (!collections?.length) return null;
  const add = (collectionId: string) =>
    runAction(page, async () => {
      await mutate(page.client, { action: "membership", wordId: entry.id, collectionId });
      page.state.set({ statusText: "Added to collection." });
    });
  return (
    <label>
      Add to collection
      <select defaultValue="" onChange={(event) => void add(event.target.value)}>
        <option value="" disabled>
          Choose collection
        </option>
        {collections.map((c) => (
          <option key={c.id} value={c.id}>
            {c.name}
          </option>
        ))}
      </select>
    </label>
  );
}

function Practice({ entry }: { entry: WordEntry }) {
  const page = usePage();
  const sentence = useWindowState((state) => state.practiceSentence);
  const check = () =>
    runAction(page, async () => {
      const feedback = await practice(page.client, entry.slug, page.state.get().practiceSentence);
      page.state.set({ statusText: feedback === undefined ? "" : JSON.stringify(feedback) });
    });
  return (
    <>
      <label>
        Practice a sentence
        <textarea
          maxLength={2000}
          value={sentence}
          onChange={(event) => page.state.set({ practiceSentence: event.target.value })}
        />
      </label>
      <button type="button" onClick={() => void check()}>
        Check sentence
      </button>
    </>
  );
}

/** The entry's whole content; a failure here leaves the dialog's frame, so it can still be closed. */
function WordDetail({ entry }: { entry: WordEntry }) {
  const page = usePage();
  const url = wordPageUrl(entry.slug);
  const copyLink = () =>
    runAction(page, async () => {
      await page.native.invoke("copy_text", { text: url });
      page.state.set({ statusText: "Link copied." });
    });
  return (
    <>
      <h1>{entry.word}</h1>
      <p>
        {entry.pronunciation} · {entry.pos.join(", ")}
      </p>
      {entry.definitions.map((definition, index) => (
        <p key={index}>{definition}</p>
      ))}
      {entry.senses.map((sense, position) => (
        <article key={position} className="suggestion">
          <p>{sense.definitions.join("; ")}</p>
          {sense.examples.map((example, index) => (
            <blockquote key={index}>{example}</blockquote>
          ))}
        </article>
      ))}
      <h3>Examples</h3>
      {entry.examples.map((example, index) => (
        <blockquote key={index}>{example}</blockquote>
      ))}
      <Line label="Synonyms" values={entry.synonyms} />
      <Line label="Antonyms" values={entry.antonyms} />
      <Line label="Collocations" values={entry.collocations} />
      <Line label="Genres" values={entry.genre} />
      <Line label="Mood" values={entry.mood} />
      <p>Intensity: {entry.intensity ?? "Not classified"}</p>
      <div className="actions">
        <button type="button" className="primary" onClick={() => void runAction(page, () => saveWord(page, entry))}>
          Save word
        </button>
        <button type="button" onClick={() => void copyLink()}>
          Copy link
        </button>
        <button type="button" onClick={() => void page.native.openUrl(url).catch(() => {})}>
          Open on Quillory
        </button>
      </div>
      <AddToCollection key={entry.id} entry={entry} />
      <Practice entry={entry} />
    </>
  );
}

/** The open word, modal: Escape closes it and Tab stays inside. The next word tries a failed view again. */
export function WordDetailDialog() {
  const page = usePage();
  const entry = useWindowState((state) => state.openWord)!;
  const status = useWindowState((state) => state.statusText);
  const dialog = useRef<HTMLElement>(null);
  const close = useRef<HTMLButtonElement>(null);
  const shut = () => page.state.set({ openWord: null });
  useEffect(() => close.current?.focus(), [entry.id]);

  const keys = (event: KeyboardEvent) => {
    if (event.key === "Escape") {
      event.preventDefault();
      shut();
    } else if (event.key === "Tab" && dialog.current) {
      trapTab(event, dialog.current);
    }
  };

  return (
    <div className="modal-backdrop">
      <section
        className="word-detail"
        role="dialog"
        aria-modal="true"
        aria-label={entry.word ?? ""}
        ref={dialog}
        onKeyDown={keys}
      >
        <div className="row">
          <p className="eyebrow">YOUR VOCABULARY</p>
          <button type="button" ref={close} onClick={shut}>
            Close
          </button>
        </div>
        <ViewBoundary resetWith={entry}>
          <WordDetail entry={entry} />
        </ViewBoundary>
        <p role="status">{status}</p>
      </section>
    </div>
  );
}
