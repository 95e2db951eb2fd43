import { useWindowState } from "../app/PageContext";

export function StatusLine() {
  const text = useWindowState((state) => state.statusText || (state.busy ? "Working…" : ""));
  return (
    <p className="status" role="status">
      {text}
    </p>
  );
}
