import { usePage, useWindowState } from "../app/PageContext";
import { dismissCapture } from "../assistant/capture";

const SERVICE_PAGES = [
  ["Privacy policy", "/privacy"],
  ["Account and data controls", "/account"],
  ["Contact support", "/privacy#changes-contact"],
] as const;

function LastSent() {
  const record = useWindowState((state) => state.lastSent);
  if (!record) return <p>No text retained in this window.</p>;
  return (
    <>
      <p>
        {record.at} · {record.tool}
      </p>
      <pre>{record.passage}</pre>
    </>
  );
}

export function PrivacySupport() {
  const page = usePage();
  // The browser opens on its own; nothing is shown when it cannot.
  const open = (path: string) => void page.native.openUrl(page.client.base + path).catch(() => {});
  const clearLocalContext = () => {
    dismissCapture(page);
    page.state.set({
      statusText: "Local context cleared. Server feedback and security records follow the existing retention policy.",
    });
  };

  return (
    <>
      <h2>Privacy and support</h2>
      <div className="actions">
        {SERVICE_PAGES.map(([text, path]) => (
          <button key={path} type="button" onClick={() => open(path)}>
            {text}
          </button>
        ))}
      </div>
      <p>
        Password fields are always blocked. Browser automatic monitoring is excluded by default to avoid duplicate
        extension suggestions. No keystroke logger is installed.
      </p>
      <details>
        <summary>View last text sent during this session</summary>
        <LastSent />
      </details>
      <button type="button" onClick={clearLocalContext}>
        Clear local context
      </button>
    </>
  );
}
