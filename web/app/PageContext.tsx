import { createContext, useContext, type ReactNode } from "react";
import type { Page, WindowState } from "./page";
import { useStore } from "./store";

const PageContext = createContext<Page | null>(null);

export function PageProvider({ page, children }: { page: Page; children: ReactNode }) {
  return <PageContext.Provider value={page}>{children}</PageContext.Provider>;
}

export function usePage(): Page {
  const page = useContext(PageContext);
  if (!page) throw new Error("usePage outside PageProvider");
  return page;
}

/** A part of the window's state; the view re-renders when it changes. */
export function useWindowState<S>(select: (state: WindowState) => S): S {
  return useStore(usePage().state, select);
}
